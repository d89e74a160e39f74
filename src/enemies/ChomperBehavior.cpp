/*
 * Holds the chomper's target, its place among the hero's followers and the operations that the
 * state behaviours call. Decisions leave as state machine parameters: triggers such as Spotted,
 * Attack and Hit, and flags such as InPursuit and NearBase. FindTarget sets or drops the target
 * together with its follower registration, and StartPursuit, RequestTargetPosition and StopPursuit
 * then work on that registration. OnActivate has to come first, since it finds the body and the
 * state machine and links the behaviours to this component.
 */
#include "enemies/ChomperBehavior.h"

#include "common/ShakeRequests.h"
#include "enemies/ChomperSMBAttack.h"
#include "enemies/ChomperSMBFall.h"
#include "enemies/ChomperSMBHit.h"
#include "enemies/ChomperSMBIdle.h"
#include "enemies/ChomperSMBPursuit.h"
#include "enemies/ChomperSMBReturn.h"
#include "enemies/ChomperSMBSpotted.h"
#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "player/MeleeWeapon.h"
#include "player/PlayerController.h"

namespace hw {

// These strings must match the parameter names in the state machine. They are hashed once here, so
// updates pass integers.
const int ChomperBehavior::kHashInPursuit = StateMachine::Hash("InPursuit");
const int ChomperBehavior::kHashAttack = StateMachine::Hash("Attack");
const int ChomperBehavior::kHashHit = StateMachine::Hash("Hit");
const int ChomperBehavior::kHashVerticalHitDot = StateMachine::Hash("VerticalHitDot");
const int ChomperBehavior::kHashHorizontalHitDot = StateMachine::Hash("HorizontalHitDot");
const int ChomperBehavior::kHashThrown = StateMachine::Hash("Thrown");
const int ChomperBehavior::kHashGrounded = StateMachine::Hash("Grounded");
const int ChomperBehavior::kHashSpotted = StateMachine::Hash("Spotted");
const int ChomperBehavior::kHashNearBase = StateMachine::Hash("NearBase");
// Names a state rather than a parameter: OnActivate hands it to Play.
const int ChomperBehavior::kHashIdleState = StateMachine::Hash("ChomperIdle");

namespace {
/// The shake of a staff hit on a chomper.
constexpr float kStaffHitShakeAmount = 0.06f;
constexpr float kStaffHitShakeTime = 0.1f;
/// Seconds a detached death sound outlives its clip.
constexpr float kDeathAudioGrace = 0.5f;
}  // namespace

void ChomperBehavior::Describe(TypeBuilder<ChomperBehavior>& type) {
    type.Field("originalPosition", &ChomperBehavior::originalPosition)
        .Field("attackDistance", &ChomperBehavior::attackDistance)
        .Field("hitForce", &ChomperBehavior::hitForce)
        .Field("upForce", &ChomperBehavior::upForce)
        .Field("meleeWeapon", &ChomperBehavior::meleeWeapon)
        .Field("playerScanner", &ChomperBehavior::playerScanner)
        .Field("timeToStopPursuit", &ChomperBehavior::timeToStopPursuit)
        .Field("attackAudio", &ChomperBehavior::attackAudio)
        .Field("frontStepAudio", &ChomperBehavior::frontStepAudio)
        .Field("backStepAudio", &ChomperBehavior::backStepAudio)
        .Field("hitAudio", &ChomperBehavior::hitAudio)
        .Field("gruntAudio", &ChomperBehavior::gruntAudio)
        .Field("deathAudio", &ChomperBehavior::deathAudio)
        .Field("spottedAudio", &ChomperBehavior::spottedAudio)
        .Field("Attack_Event", &ChomperBehavior::Attack_Event)
        .Field("AttackEnd_Event", &ChomperBehavior::AttackEnd_Event)
        .Field("Reset", &ChomperBehavior::Reset);
    type.Op("FindTarget", &ChomperBehavior::FindTarget)
        .Op("StartPursuit", &ChomperBehavior::StartPursuit)
        .Op("StopPursuit", &ChomperBehavior::StopPursuit)
        .Op("RequestTargetPosition", &ChomperBehavior::RequestTargetPosition)
        .Op("WalkBackToBase", &ChomperBehavior::WalkBackToBase)
        .Op("TriggerAttack", &ChomperBehavior::TriggerAttack)
        .Op("AttackBegin", &ChomperBehavior::AttackBegin)
        .Op("AttackEnd", &ChomperBehavior::AttackEnd)
        .Op("PlayStep", &ChomperBehavior::PlayStep)
        .Op("Grunt", &ChomperBehavior::Grunt)
        .Op("Spotted", &ChomperBehavior::Spotted)
        .Op("ResetBoss", &ChomperBehavior::ResetBoss);
    type.State("hasTarget", [](const ChomperBehavior& c) { return static_cast<bool>(c.m_Target); });
    // Without a follower the slot reads -1, the same value ChomperSMBPursuit takes to mean that no
    // slot is assigned.
    type.State("assignedSlot", [](const ChomperBehavior& c) {
        return c.m_FollowerInstance ? c.m_FollowerInstance->assignedSlot : -1;
    });
    type.State("timerSinceLostTarget", [](const ChomperBehavior& c) { return c.m_TimerSinceLostTarget; });
}

// Null while no hero is held, so the state behaviours test it before use.
PlayerController* ChomperBehavior::target() const { return m_Target.get(); }
EnemyController* ChomperBehavior::controller() const { return m_Controller.get(); }

void ChomperBehavior::OnActivate() {
    m_Controller = Ref<EnemyController>(sceneObject().GetComponentInChildren<EnemyController>());
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    // Home is wherever the chomper stands on activation. This overwrites any value the registered
    // field held before, and a later activation moves home again.
    originalPosition = transform().position();
    if (MeleeWeapon* weapon = meleeWeapon.get()) weapon->SetOwner(&sceneObject());
    if (StateMachine* m = m_Animator.get()) {
        // The random start offset keeps chompers activated together from idling in step.
        m->Play(kHashIdleState, 0, Random::Shared().Value());
        // Each behaviour reaches this component through linked(). One left out of this list would
        // find no brain and skip its work on it.
        m->LinkBehaviours<ChomperSMBIdle>(*this);
        m->LinkBehaviours<ChomperSMBSpotted>(*this);
        m->LinkBehaviours<ChomperSMBPursuit>(*this);
        m->LinkBehaviours<ChomperSMBAttack>(*this);
        m->LinkBehaviours<ChomperSMBReturn>(*this);
        m->LinkBehaviours<ChomperSMBHit>(*this);
        m->LinkBehaviours<ChomperSMBFall>(*this);
    }
}

// Leaves the hero's distributor, so that a switched-off chomper does not stay registered as a
// follower.
void ChomperBehavior::OnDeactivate() { Unregister(); }

void ChomperBehavior::OnPhysicsStep() {
    StateMachine* m = m_Animator.get();
    if (!m) return;
    if (EnemyController* body = m_Controller.get()) m->SetBool(kHashGrounded, body->grounded());
    // Only horizontal distance counts, so a base at another height can still be reached. The limit
    // is on the squared length, 0.01, which means 0.1 units: 0.05 away gives 0.0025 and is near,
    // 0.2 away gives 0.04 and is not.
    Vec3 toBase = originalPosition - transform().position();
    toBase.y = 0.0f;
    m->SetBool(kHashNearBase, glm::dot(toBase, toBase) < 0.01f);
}

// A hero without a distributor is still a valid target: no follower is made, and the pursuit state
// then chases it straight.
void ChomperBehavior::Register(PlayerController& hero) {
    if (auto* distributor = hero.sceneObject().GetComponentInChildren<TargetDistributor>())
        m_FollowerInstance = distributor->RegisterNewFollower();
}

void ChomperBehavior::Unregister() {
    if (!m_FollowerInstance) return;
    // The distributor may be gone before the chomper is; the follower is let go either way.
    if (TargetDistributor* d = m_FollowerInstance->distributor.get()) d->UnregisterFollower(m_FollowerInstance);
    m_FollowerInstance.reset();
}

// Called from the idle, spotted, pursuit and return states. Three cases: a first sighting takes
// the hero as target, a missed sighting runs the timer, and a sighting of another hero switches to
// it.
void ChomperBehavior::FindTarget() {
    PlayerController* found = playerScanner.Detect(transform(), !m_Target);
    PlayerController* current = m_Target.get();
    if (!current) {
        if (!found) return;
        // Fires only when going from no target to one. Switching between heroes does not raise it.
        if (StateMachine* m = m_Animator.get()) m->SetTrigger(kHashSpotted);
        m_Target = Ref<PlayerController>(found);
        Register(*found);
    } else if (!found) {
        // Time adds up only on calls that see no hero, and one sighting sets it back to zero.
        m_TimerSinceLostTarget += Time::deltaTime();
        if (m_TimerSinceLostTarget >= timeToStopPursuit) {
            const Vec3 to = current->transform().position() - transform().position();
            // Time alone does not end the chase: the hero must also be beyond the detection
            // radius. With timeToStopPursuit at 3, a hero hidden for 4 seconds but still inside
            // the radius stays the target, and the test repeats on the next call.
            if (glm::dot(to, to) > playerScanner.detectionRadius * playerScanner.detectionRadius) {
                Unregister();
                m_Target.Reset();
            }
        }
        // Falling through would zero the timer on the last line, and the target would never be
        // given up.
        return;
    } else if (found != current) {
        // Must come before Register, which overwrites the follower pointer; the old hero's
        // distributor would otherwise keep this chomper.
        Unregister();
        m_Target = Ref<PlayerController>(found);
        Register(*found);
    }
    m_TimerSinceLostTarget = 0.0f;
}

// Asks for a slot and gives the wanted point at once, so the request does not carry an old
// position. Without a follower only the InPursuit flag is set.
void ChomperBehavior::StartPursuit() {
    if (m_FollowerInstance) {
        m_FollowerInstance->requireSlot = true;
        RequestTargetPosition();
    }
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashInPursuit, true);
}

// Keeps the target and the registration and merely withdraws the wish for a slot, so StartPursuit
// can resume without registering again.
void ChomperBehavior::StopPursuit() {
    if (m_FollowerInstance) m_FollowerInstance->requireSlot = false;
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashInPursuit, false);
}

void ChomperBehavior::RequestTargetPosition() {
    PlayerController* t = m_Target.get();
    if (!t || !m_FollowerInstance) return;
    // The wanted point lies on the chomper's own side of the hero, at the hero's height. The
    // factor 0.9 puts it inside biting range: with attackDistance 3 it is 2.7 from the hero, and
    // the pursuit state bites below 3.
    Vec3 fromTarget = transform().position() - t->transform().position();
    fromTarget.y = 0.0f;
    // A chomper standing exactly on the hero has no direction away from it: the point is the hero's.
    m_FollowerInstance->requiredPoint = t->transform().position() + Normalized(fromTarget) * attackDistance * 0.9f;
}

// Drops the hero at once, without the timer of FindTarget. By the time StopPursuit runs the
// follower is gone, so it only clears the flag. Repeated calls are harmless to this state, and the
// return state does repeat them on updates without a target.
void ChomperBehavior::WalkBackToBase() {
    Unregister();
    m_Target.Reset();
    StopPursuit();
    if (EnemyController* body = m_Controller.get()) {
        body->SetTarget(originalPosition);
        // The attack state switches path following off, so the walk home switches it on itself.
        body->SetFollowPathAgent(true);
    }
}

void ChomperBehavior::TriggerAttack() {
    if (StateMachine* m = m_Animator.get()) m->SetTrigger(kHashAttack);
}

// The weapon starts its attack before the listeners of Attack_Event run; AttackEnd keeps the same
// order.
void ChomperBehavior::AttackBegin() {
    if (MeleeWeapon* weapon = meleeWeapon.get()) weapon->BeginAttack(false);
    Attack_Event.Invoke();
}

void ChomperBehavior::AttackEnd() {
    if (MeleeWeapon* weapon = meleeWeapon.get()) weapon->EndAttack();
    AttackEnd_Event.Invoke();
}

// 1 plays the front foot, 0 the back foot, and other values play nothing.
void ChomperBehavior::PlayStep(int frontFoot) {
    if (frontFoot == 1) {
        if (RandomAudioPlayer* p = frontStepAudio.get()) p->PlayRandomClip();
    } else if (frontFoot == 0) {
        if (RandomAudioPlayer* p = backStepAudio.get()) p->PlayRandomClip();
    }
}

void ChomperBehavior::Grunt() {
    if (RandomAudioPlayer* p = gruntAudio.get()) p->PlayRandomClip();
}

void ChomperBehavior::Spotted() {
    if (RandomAudioPlayer* p = spottedAudio.get()) p->PlayRandomClip();
}

// Only notifies the listeners of the hook; target, position and pursuit stay as they are.
void ChomperBehavior::ResetBoss() { Reset.Invoke(); }

void ChomperBehavior::OnReceiveMessage(MessageType type, DamageReceiver&, const DamageMessage& data) {
    switch (type) {
        case MessageType::Damaged: ApplyDamage(data); break;
        case MessageType::Dead: Death(data); break;
        default: break;
    }
}

// Callers flatten the direction first, so the chomper turns about the vertical and does not tilt
// towards a higher or lower attacker.
void ChomperBehavior::Face(Vec3 direction) {
    // A blow from exactly where the chomper stands has no direction: it keeps its facing.
    const Vec3 d = Normalized(direction);
    if (d != Vec3(0.0f)) transform().SetForward(d);
}

void ChomperBehavior::ApplyDamage(const DamageMessage& msg) {
    if (const Component* damager = msg.damager.get(); damager && damager->sceneObject().name() == "Staff")
        ShakeRequests::Raise(kStaffHitShakeAmount, kStaffHitShakeTime);
    const float vertical = glm::dot(Vec3Up(), msg.direction);
    // Measured before Face turns the chomper, so the value is relative to its facing when the blow
    // landed. A unit direction along its right side gives 1, along its left side -1.
    const float horizontal = glm::dot(transform().right(), msg.direction);
    // Points from the blow to the chomper. With the chomper at (2,0,0) and the source at (0,1,0),
    // push flattens to (2,0,0); the chomper faces (-1,0,0) and, at hitForce 6, is thrown with
    // (6,0,0).
    Vec3 push = transform().position() - msg.damageSource;
    push.y = 0.0f;
    Face(-push);
    if (EnemyController* body = m_Controller.get()) body->AddForce(Normalized(push) * hitForce, true);
    if (StateMachine* m = m_Animator.get()) {
        // Both values are set before the trigger, so they are current when the hit reaction
        // starts.
        m->SetFloat(kHashVerticalHitDot, vertical);
        m->SetFloat(kHashHorizontalHitDot, horizontal);
        m->SetTrigger(kHashHit);
    }
    if (RandomAudioPlayer* p = hitAudio.get()) p->PlayRandomClip();
}

// Turns to the killer as ApplyDamage does, but adds no force and leaves the two hit direction
// values alone.
void ChomperBehavior::Death(const DamageMessage& msg) {
    Vec3 push = transform().position() - msg.damageSource;
    push.y = 0.0f;
    Face(-push);
    if (StateMachine* m = m_Animator.get()) {
        m->SetTrigger(kHashHit);
        m->SetTrigger(kHashThrown);
    }
    RandomAudioPlayer* sound = deathAudio.get();
    if (!sound) return;  // a chomper without a death sound dies quietly
    // The sound outlives the chomper: it leaves the body (keeping its place) before playing.
    sound->transform().SetParent(nullptr, true);
    // A clip of 1.2 seconds keeps the object for 1.7 seconds. When no clip was played the delay is
    // zero.
    AudioClip* clip = sound->PlayRandomClip();
    // The detached object exists only to carry the sound, so it goes with it.
    Destroy(sound->sceneObject(), clip ? clip->length() + kDeathAudioGrace : 0.0f);
}

}  // namespace hw
