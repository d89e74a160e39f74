#pragma once
#include <memory>

#include "enemies/TargetScanner.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/BossResetter.h"
#include "platform/kit/MessageReceiver.h"
#include "platform/kit/TargetDistributor.h"

namespace hw {

class EnemyController;
class MeleeWeapon;
class PlayerController;
class RandomAudioPlayer;
class StateMachine;

/// The chomper's brain: notices the hero through its scanner, chases it to a slot of the hero's
/// target distributor, bites when in range, takes hits (knock-back, facing the attacker), dies and
/// walks home when it has lost the hero. Its state machine's behaviours call it while each state runs;
/// its damage receiver tells it of hits. The body is the EnemyController among its children.
class ChomperBehavior final : public Component, public MessageReceiver, public BossResetter {
public:
    Vec3 originalPosition{0.0f};
    float attackDistance = 3.0f;
    float hitForce = 6.0f;
    float upForce = 0.0f;
    Ref<MeleeWeapon> meleeWeapon;
    TargetScanner playerScanner;
    float timeToStopPursuit = 3.0f;
    Ref<RandomAudioPlayer> attackAudio;
    Ref<RandomAudioPlayer> frontStepAudio;
    Ref<RandomAudioPlayer> backStepAudio;
    Ref<RandomAudioPlayer> hitAudio;
    Ref<RandomAudioPlayer> gruntAudio;
    Ref<RandomAudioPlayer> deathAudio;
    Ref<RandomAudioPlayer> spottedAudio;
    EventHook Attack_Event;
    EventHook AttackEnd_Event;
    EventHook Reset;

    PlayerController* target() const;
    EnemyController* controller() const;
    const std::shared_ptr<TargetFollower>& followerData() const { return m_FollowerInstance; }
    float timerSinceLostTarget() const { return m_TimerSinceLostTarget; }

    void FindTarget();
    void StartPursuit();
    void StopPursuit();
    void RequestTargetPosition();
    void WalkBackToBase();
    void TriggerAttack();
    void AttackBegin();
    void AttackEnd();
    void PlayStep(int frontFoot);
    void Grunt();
    void Spotted();
    void ResetBoss() override;
    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override;
    void ApplyDamage(const DamageMessage& msg);
    void Death(const DamageMessage& msg);

    static void Describe(TypeBuilder<ChomperBehavior>& type);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;

private:
    void Register(PlayerController& hero);
    void Unregister();
    void Face(Vec3 direction);

    static const int kHashInPursuit, kHashAttack, kHashHit, kHashVerticalHitDot, kHashHorizontalHitDot,
        kHashThrown, kHashGrounded, kHashSpotted, kHashNearBase, kHashIdleState;

    float m_TimerSinceLostTarget = 0.0f;
    Ref<PlayerController> m_Target;
    Ref<EnemyController> m_Controller;
    Ref<StateMachine> m_Animator;
    std::shared_ptr<TargetFollower> m_FollowerInstance;
};

}  // namespace hw
