#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class ParticleEffect;
class StateMachine;
class Transform;

/// On the boss: while its state machine plays the base-layer state "Attack", a marker stands under
/// the hero's feet and the boss turns about its vertical axis to face the hero, closing 15 × frame
/// time of the remaining turn each frame. After the attack the marker is hidden on the next frame
/// whose count is a multiple of 4.
class AtomicAttackHandler final : public Component {
public:
    /// Share of the remaining turn closed per second of frame time.
    static constexpr float kTurnRate = 15.0f;
    /// The marker is hidden only on frames whose count is a multiple of this.
    static constexpr int kHideEveryFrames = 4;

    Ref<ParticleEffect> target_particle;

    StateMachine* animator() const;
    Transform* heroTransform() const;

    static void Describe(TypeBuilder<AtomicAttackHandler>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    void Turn(Vec3 heroPosition);

    Ref<StateMachine> m_Animator;
    Ref<Transform> target;
};

}  // namespace hw
