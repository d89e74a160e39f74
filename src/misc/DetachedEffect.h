#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class AudioSource;
class ParticleEffect;
class SceneObject;

/// An effect that outlives the object it belongs to: a pickup's burst and sound when the pickup is
/// switched off in the same frame (a battery is gone the moment the hero touches it, so a burst
/// below it would never be seen).
///
/// `Play()` lifts its object out of its parent to the parent's own parent (keeping its world
/// placement, so the effect starts where the pickup was), plays every `ParticleEffect` and
/// `AudioSource` on it and below it, and once no particle is left and no sound plays puts the
/// object back under its parent, where it was (and with the placement it had). If the parent has
/// been destroyed by then, the object is destroyed with it. A `Play()` while detached starts the
/// effects again. The effects are looked up once, at the object's creation.
class DetachedEffect final : public Component {
public:
    void Play();
    /// Playing away from its parent.
    bool detached() const { return m_Detached; }

    static void Describe(TypeBuilder<DetachedEffect>& type);

    void OnCreate() override;
    void OnActivate() override;

private:
    void Collect();
    bool Alive() const;
    Routine ReturnWhenDone();
    void GoHome();

    std::vector<Ref<ParticleEffect>> m_Effects;
    std::vector<Ref<AudioSource>> m_Sounds;
    bool m_Collected = false;
    bool m_Detached = false;
    Ref<SceneObject> m_Home;  // the parent while detached (empty once it is destroyed)
    int m_HomeIndex = 0;
    Vec3 m_LocalPosition{0.0f};
    Quat m_LocalRotation = QuatIdentity();
    Vec3 m_LocalScale{1.0f};
    RoutineHandle m_Return;
};

}  // namespace hw
