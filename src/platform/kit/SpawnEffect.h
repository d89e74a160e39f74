#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class ParticleEffect;
class Renderer;

/// Shows a character appearing: StartEffect switches `renderers` on, plays `appearParticles` from
/// the start and runs the appearance (`progress` 0 → 1 over `effectTime` seconds of game time, which
/// the renderer may use to dissolve the character in); at the end the component switches itself off.
/// It is switched on by whoever starts it (the hero's respawn).
class SpawnEffect final : public Component {
public:
    /// Switched on when the effect starts; empty: every renderer below the effect's parent object.
    std::vector<Ref<Renderer>> renderers;
    Ref<ParticleEffect> appearParticles;
    float effectTime = 1.0f;

    void StartEffect();
    bool running() const { return m_Running; }
    float progress() const { return m_Progress; }

    static void Describe(TypeBuilder<SpawnEffect>& type);

    void OnDeactivate() override;
    void OnFrame() override;

private:
    void ShowRenderers();

    float m_Time = 0.0f;
    float m_Progress = 0.0f;
    bool m_Running = false;
    // The owner's renderers, found again at each start when `renderers` is empty; kept so that a
    // respawn does not allocate.
    std::vector<Renderer*> m_Found;
};

}  // namespace hw
