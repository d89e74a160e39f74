#pragma once
#include "enemies/TargetScanner.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/MessageReceiver.h"

namespace hw {

class EnemyController;
class GrenadierShield;
class ParticleEffect;
class PlayerController;
class RandomAudioPlayer;
class RangeWeapon;
class StateMachine;

/// The grenadier's brain: a slow, heavy guard. It notices the hero through its scanner, walks
/// until the hero is within `rangeAttackDistance`, then stands and lobs grenades from its range
/// weapon, one every `shotInterval` seconds; a hero who comes within `shieldDistance` meets its
/// shield, which hurts while it is up and drops again after the shield state, leaving a gap of
/// `shieldInterval` seconds before it can rise again. It takes hits without being knocked back
/// and, when its receiver says it is dead, plays its death and leaves a puff. Its state machine's
/// behaviours call it while each state runs; the body is the EnemyController on its object.
class GrenadierBehaviour final : public Component, public MessageReceiver {
public:
    TargetScanner playerScanner;
    Ref<RangeWeapon> rangeWeapon;
    /// The shield's object is switched on for the shield state and off otherwise.
    Ref<GrenadierShield> shield;
    /// Shoots at the hero from this distance (metres, horizontal) and closer.
    float rangeAttackDistance = 9.0f;
    /// Raises the shield when the hero is this close.
    float shieldDistance = 3.0f;
    /// Seconds from one shot until the next range attack may start.
    float shotInterval = 2.5f;
    /// Seconds after the shield drops before it may rise again.
    float shieldInterval = 2.0f;
    /// Seconds without seeing the hero (and the hero beyond the scanner's radius) before giving up.
    float timeToStopPursuit = 3.0f;
    /// Where it stands guard; taken when activated.
    Vec3 originalPosition{0.0f};
    Ref<RandomAudioPlayer> throwAudio;
    Ref<RandomAudioPlayer> shieldAudio;
    Ref<RandomAudioPlayer> hitAudio;
    Ref<RandomAudioPlayer> deathAudio;
    Ref<RandomAudioPlayer> spottedAudio;
    /// Played where the grenadier was when its death ends; it outlives the body.
    Ref<ParticleEffect> deathEffect;

    PlayerController* target() const;
    EnemyController* controller() const;
    bool dead() const { return m_Dead; }
    bool shieldUp() const;
    int shotsFired() const { return m_ShotsFired; }

    /// Looks for the hero (`playerScanner.Detect(transform, true)`); keeps a hero lost from sight
    /// for `timeToStopPursuit` seconds while it stays within the scanner's radius.
    void FindTarget();
    void StartPursuit();
    /// Gives up the hero and walks back to `originalPosition`.
    void StopPursuit();
    /// One update of the chase: shield, shoot or close in, whichever the distance calls for.
    void Pursue();
    /// Turns the body towards the hero (or the point last aimed at).
    void FaceTarget();
    /// Entering the range-attack state: a grenade into the launcher, the body stands still.
    void BeginRangeAttack();
    void EndRangeAttack();
    /// The throwing clip's event: fires the loaded grenade at the hero.
    void Shoot();
    /// Entering and leaving the shield state.
    void RaiseShield();
    void LowerShield();
    /// The death clip's event at its end: the puff stays, the grenadier goes.
    void Vanish();

    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override;

    static void Describe(TypeBuilder<GrenadierBehaviour>& type);

    void OnActivate() override;
    void OnPhysicsStep() override;

private:
    void ApplyDamage(const DamageMessage& msg);
    void Death(const DamageMessage& msg);
    void SetShield(bool on);
    /// Horizontal distance to the hero.
    float TargetDistance() const;

    static const int kHashInPursuit, kHashRangeAttack, kHashShield, kHashHit, kHashDeath, kHashIdleState;

    Ref<PlayerController> m_Target;
    Ref<EnemyController> m_Controller;
    Ref<StateMachine> m_Animator;
    Vec3 m_AimPoint{0.0f};
    float m_TimerSinceLostTarget = 0.0f;
    float m_ShotCooldown = 0.0f;
    float m_ShieldCooldown = 0.0f;
    int m_ShotsFired = 0;
    bool m_Dead = false;
};

}  // namespace hw
