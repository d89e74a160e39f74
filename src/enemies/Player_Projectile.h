#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Collider;
class DamageReceiver;
class PlayerController;
class Template;
class Transform;
class VirtualCamera;

/// The hero's returned shot in the boss fight, spawned when the staff strikes an acid blob back. It
/// flies straight at the boss (the object tagged "Atomic") at `speed`, and on its first trigger contact
/// with a collider tagged "Damage" hides its visible children (0 and 1), spawns `Blast_Vfx`, applies
/// the hero's staff's damage message to the damage receiver on that collider's parent, lowers `Vcam`
/// and is destroyed kLingerTime seconds later, flying on meanwhile. One hit per shot.
///
/// Child 2 is the tutorial hint, shown while the preference "Tutorial" reads 0; the first shot that
/// hits then calls the parameterless operation "delay_Event" of the component on the object named
/// "Tutorial_Event" that offers it (the fight's tutorial), leaves the hint at the scene root and
/// writes 1 to "Tutorial".
///
/// Without a boss (none at the start, or it died, was deactivated or destroyed in flight) the shot
/// lowers its camera and is destroyed.
class Player_Projectile final : public Component {
public:
    static constexpr float kLingerTime = 2.0f;
    static constexpr int kReleasedPriority = 10;

    Ref<Transform> Boss_pos;
    Ref<PlayerController> Player;
    /// Metres per second.
    float speed = 12.0f;
    std::shared_ptr<Template> Blast_Vfx;
    /// The camera following this shot, handed over by the blob that spawned it.
    Ref<VirtualCamera> Vcam;

    bool hit() const { return m_Hit; }

    static void Describe(TypeBuilder<Player_Projectile>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool BossGone() const;
    void ReleaseCamera();
    void CloseTutorial();
    void End();

    Ref<DamageReceiver> m_BossHealth;  // the boss's hit points, when it has a receiver
    bool m_Hit = false;
    bool m_Ended = false;
};

}  // namespace hw
