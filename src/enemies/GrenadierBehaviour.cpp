/*
 * Runs the grenadier's decisions between its state machine, its body and its weapon. Pursue picks
 * a target and either requests an attack through a trigger or steers the body; the attack itself
 * happens in the Begin, Raise, Lower and End calls made as the states run. Two cooldowns, counted
 * down in the physics step, space the attacks out. Damage messages interrupt this with a flinch or
 * with death, and once dead the later calls no longer shoot, raise the shield or set the body
 * walking.
 */
#include "enemies/GrenadierBehaviour.h"

#include <algorithm>

#include "enemies/EnemyController.h"
#include "enemies/GrenadierSMBIdle.h"
#include "enemies/GrenadierSMBPursuit.h"
#include "enemies/GrenadierSMBRangeAttack.h"
#include "enemies/GrenadierSMBShield.h"
#include "enemies/GrenadierShield.h"
#include "enemies/RangeWeapon.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerController.h"

namespace hw {

const int GrenadierBehaviour::kHashInPursuit = StateMachine::Hash("InPursuit");
const int GrenadierBehaviour::kHashRangeAttack = StateMachine::Hash("RangeAttack");
const int GrenadierBehaviour::kHashShield = StateMachine::Hash("Shield");
const int GrenadierBehaviour::kHashHit = StateMachine::Hash("Hit");
const int GrenadierBehaviour::kHashDeath = StateMachine::Hash("Death");
const int GrenadierBehaviour::kHashIdleState = StateMachine::Hash("GrenadierIdle");

namespace {
/// Beyond this fraction of its shooting range the grenadier walks closer; inside it, it stands.
constexpr float kCloseInFraction = 0.85f;
/// Where it walks to: this fraction of its range from the hero.
constexpr float kStandOffFraction = 0.7f;
/// Seconds a detached sound or puff outlives its clip or its particles' start.
constexpr float kLeftoverGrace = 0.5f;
}  // namespace

void GrenadierBehaviour::Describe(TypeBuilder<GrenadierBehaviour>& type) {
    type.Field("playerScanner", &GrenadierBehaviour::playerScanner)
        .Field("rangeWeapon", &GrenadierBehaviour::rangeWeapon)
        .Field("shield", &GrenadierBehaviour::shield)
        .Field("rangeAttackDistance", &GrenadierBehaviour::rangeAttackDistance)
        .Field("shieldDistance", &GrenadierBehaviour::shieldDistance)
        .Field("shotInterval", &GrenadierBehaviour::shotInterval)
        .Field("shieldInterval", &GrenadierBehaviour::shieldInterval)
        .Field("timeToStopPursuit", &GrenadierBehaviour::timeToStopPursuit)
        .Field("originalPosition", &GrenadierBehaviour::originalPosition)
        .Field("throwAudio", &GrenadierBehaviour::throwAudio)
        .Field("shieldAudio", &GrenadierBehaviour::shieldAudio)
        .Field("hitAudio", &GrenadierBehaviour::hitAudio)
        .Field("deathAudio", &GrenadierBehaviour::deathAudio)
        .Field("spottedAudio", &GrenadierBehaviour::spottedAudio)
        .Field("deathEffect", &GrenadierBehaviour::deathEffect);
    type.Op("Shoot", &GrenadierBehaviour::Shoot).Op("Vanish", &GrenadierBehaviour::Vanish);
    type.State("hasTarget", [](const GrenadierBehaviour& g) { return static_cast<bool>(g.m_Target); });
    type.State("shieldUp", [](const GrenadierBehaviour& g) { return g.shieldUp(); });
    type.State("shotsFired", [](const GrenadierBehaviour& g) { return g.m_ShotsFired; });
    type.State("dead", [](const GrenadierBehaviour& g) { return g.m_Dead; });
}

PlayerController* GrenadierBehaviour::target() const {
    return m_Target.get();
}
EnemyController* GrenadierBehaviour::controller() const {
    return m_Controller.get();
}
bool GrenadierBehaviour::shieldUp() const {
    const GrenadierShield* s = shield.get();
    return s && s->sceneObject().activeSelf();
}

// Whatever guard position was set beforehand is replaced by the place of activation. The state
// behaviours are linked to this object here, which is how they reach its methods.
void GrenadierBehaviour::OnActivate() {
    m_Controller = Ref<EnemyController>(sceneObject().GetComponentInChildren<EnemyController>());
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    originalPosition = transform().position();
    SetShield(false);
    if (StateMachine* m = m_Animator.get()) {
        m->Play(kHashIdleState, 0, 0.0f);
        m->LinkBehaviours<GrenadierSMBIdle>(*this);
        m->LinkBehaviours<GrenadierSMBPursuit>(*this);
        m->LinkBehaviours<GrenadierSMBRangeAttack>(*this);
        m->LinkBehaviours<GrenadierSMBShield>(*this);
    }
}

void GrenadierBehaviour::OnPhysicsStep() {
    const float dt = Time::deltaTime();
    // Stopping at zero keeps the readiness tests in Pursue simple: a cooldown of 0 means the
    // attack is available.
    m_ShotCooldown = std::max(0.0f, m_ShotCooldown - dt);
    m_ShieldCooldown = std::max(0.0f, m_ShieldCooldown - dt);
}

void GrenadierBehaviour::SetShield(bool on) {
    if (GrenadierShield* s = shield.get()) s->sceneObject().SetActive(on);
}

float GrenadierBehaviour::TargetDistance() const {
    const PlayerController* t = m_Target.get();
    // Infinity makes a missing hero fail every "close enough" test and pass every "too far" one.
    if (!t) return kInfinity;
    Vec3 to = t->transform().position() - transform().position();
    to.y = 0.0f;
    return glm::length(to);
}

// A hero out of sight is dropped only when both the time has run out and the distance exceeds the
// scanner's radius. With the default 3 seconds, one hidden nearby for 5 seconds is still kept, but
// is let go on the first call that finds it outside the radius, because the timer has kept
// running. Any sighting sets the timer back to zero.
void GrenadierBehaviour::FindTarget() {
    PlayerController* found = playerScanner.Detect(transform(), true);
    PlayerController* current = m_Target.get();
    if (!found) {
        if (!current) return;
        m_TimerSinceLostTarget += Time::deltaTime();
        const float radius = playerScanner.detectionRadius;
        if (m_TimerSinceLostTarget >= timeToStopPursuit && TargetDistance() > radius) m_Target.Reset();
        return;
    }
    if (found != current) {
        m_Target = Ref<PlayerController>(found);
        // The alert sounds only when there was no target before, not when a known hero is seen
        // again.
        if (!current)
            if (RandomAudioPlayer* p = spottedAudio.get()) p->PlayRandomClip();
    }
    m_TimerSinceLostTarget = 0.0f;
}

void GrenadierBehaviour::StartPursuit() {
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashInPursuit, true);
}

void GrenadierBehaviour::StopPursuit() {
    m_Target.Reset();
    m_TimerSinceLostTarget = 0.0f;
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashInPursuit, false);
    if (EnemyController* body = m_Controller.get()) body->SetTarget(originalPosition);
}

// Scans first, so the decision below uses the current target. A hero who is respawning counts as
// lost. Requesting an attack ends the update without steering; the cooldowns are not started here
// but by BeginRangeAttack and LowerShield.
void GrenadierBehaviour::Pursue() {
    FindTarget();
    PlayerController* t = m_Target.get();
    if (!t || t->respawning()) {
        StopPursuit();
        return;
    }
    const Vec3 self = transform().position();
    const Vec3 hero = t->transform().position();
    m_AimPoint = hero;
    const float distance = TargetDistance();
    StateMachine* m = m_Animator.get();
    // Inside the shield distance no grenade is requested, even while the shield is cooling down;
    // the grenadier then just stands and faces the hero.
    if (distance <= shieldDistance) {
        if (m_ShieldCooldown <= 0.0f && m) {
            m->SetTrigger(kHashShield);
            return;
        }
    } else if (distance <= rangeAttackDistance && m_ShotCooldown <= 0.0f && m) {
        m->SetTrigger(kHashRangeAttack);
        return;
    }
    EnemyController* body = m_Controller.get();
    if (!body) return;
    // With a range of 9 it walks while farther than 7.65 and heads for a point 6.3 from the hero,
    // on its own side. Aiming well inside the limit keeps it from stopping right at the edge and
    // setting off again at the hero's next small step.
    if (distance > rangeAttackDistance * kCloseInFraction) {
        Vec3 fromHero = self - hero;
        fromHero.y = 0.0f;
        body->SetTarget(hero + Normalized(fromHero) * rangeAttackDistance * kStandOffFraction);
    } else {
        // Its own position as destination cancels the walk ordered by an earlier update.
        body->SetTarget(self);
        FaceTarget();
    }
}

void GrenadierBehaviour::FaceTarget() {
    // With no target left, the last aim point stays in use, so an attack under way keeps its
    // direction.
    if (const PlayerController* t = m_Target.get()) m_AimPoint = t->transform().position();
    Vec3 to = m_AimPoint - transform().position();
    to.y = 0.0f;
    if (EnemyController* body = m_Controller.get()) body->SetForward(to);
}

void GrenadierBehaviour::BeginRangeAttack() {
    // The next attack waits its interval even when a hit cuts this one short before the shot.
    m_ShotCooldown = shotInterval;
    if (EnemyController* body = m_Controller.get()) body->SetFollowPathAgent(false);
    if (RangeWeapon* weapon = rangeWeapon.get()) weapon->LoadProjectile();
    FaceTarget();
}

void GrenadierBehaviour::EndRangeAttack() {
    // Death has stopped the body from following its path; leaving the attack state afterwards must
    // not start it again.
    if (m_Dead) return;
    if (EnemyController* body = m_Controller.get()) body->SetFollowPathAgent(true);
}

void GrenadierBehaviour::Shoot() {
    if (m_Dead) return;
    // Aims afresh at the moment of release, since the hero may have moved since the attack began.
    if (const PlayerController* t = m_Target.get()) m_AimPoint = t->transform().position();
    RangeWeapon* weapon = rangeWeapon.get();
    if (!weapon) return;
    weapon->AttackProjectile(m_AimPoint);
    ++m_ShotsFired;
    if (RandomAudioPlayer* p = throwAudio.get()) p->PlayRandomClip();
}

void GrenadierBehaviour::RaiseShield() {
    if (m_Dead) return;
    SetShield(true);
    if (EnemyController* body = m_Controller.get()) body->SetFollowPathAgent(false);
    if (RandomAudioPlayer* p = shieldAudio.get()) p->PlayRandomClip();
}

// The shield goes down and its gap starts even for a dead grenadier; only the return to walking is
// withheld.
void GrenadierBehaviour::LowerShield() {
    SetShield(false);
    m_ShieldCooldown = shieldInterval;
    if (m_Dead) return;
    if (EnemyController* body = m_Controller.get()) body->SetFollowPathAgent(true);
}

void GrenadierBehaviour::OnReceiveMessage(MessageType type, DamageReceiver&, const DamageMessage& data) {
    switch (type) {
        case MessageType::Damaged:
            ApplyDamage(data);
            break;
        case MessageType::Dead:
            Death(data);
            break;
        default:
            break;
    }
}

void GrenadierBehaviour::ApplyDamage(const DamageMessage& msg) {
    if (m_Dead) return;
    // Heavy: a blow turns it to the attacker but does not push it.
    Vec3 toSource = msg.damageSource - transform().position();
    toSource.y = 0.0f;
    if (EnemyController* body = m_Controller.get()) body->SetForward(toSource);
    if (StateMachine* m = m_Animator.get()) {
        // An attack asked for but not yet begun is dropped, so it cannot start after the flinch.
        m->ResetTrigger(kHashRangeAttack);
        m->ResetTrigger(kHashShield);
        m->SetTrigger(kHashHit);
    }
    if (RandomAudioPlayer* p = hitAudio.get()) p->PlayRandomClip();
}

void GrenadierBehaviour::Death(const DamageMessage& msg) {
    if (m_Dead) return;
    // Set before anything else so that a second death message, or a late clip event such as Shoot,
    // finds it already dead.
    m_Dead = true;
    SetShield(false);
    m_Target.Reset();
    Vec3 toSource = msg.damageSource - transform().position();
    toSource.y = 0.0f;
    if (EnemyController* body = m_Controller.get()) {
        body->SetForward(toSource);
        body->SetFollowPathAgent(false);
    }
    if (StateMachine* m = m_Animator.get()) {
        m->ResetTrigger(kHashRangeAttack);
        m->ResetTrigger(kHashShield);
        // A flinch still waiting would otherwise compete with the death trigger set below.
        m->ResetTrigger(kHashHit);
        m->SetBool(kHashInPursuit, false);
        m->SetTrigger(kHashDeath);
    }
    RandomAudioPlayer* sound = deathAudio.get();
    if (!sound) return;
    // The sound outlives the grenadier: its object leaves the body, plays, and goes with its clip.
    sound->transform().SetParent(nullptr, true);
    AudioClip* clip = sound->PlayRandomClip();
    // A clip of 1.5 seconds keeps the object for 2.0; when no clip was played it is removed
    // without delay.
    Destroy(sound->sceneObject(), clip ? clip->length() + kLeftoverGrace : 0.0f);
}

void GrenadierBehaviour::Vanish() {
    if (ParticleEffect* puff = deathEffect.get()) {
        // Detached first, because destroying the grenadier below would take its children along.
        puff->transform().SetParent(nullptr, true);
        puff->sceneObject().SetActive(true);
        puff->SetTime(0.0f);
        puff->Play(true);
        // A particle born at the very end of the emission still lives its full lifetime: 1 second
        // of emission and 2 of life give 3.5 with the grace.
        Destroy(puff->sceneObject(), puff->duration + puff->startLifetime + kLeftoverGrace);
    }
    Destroy(sceneObject());
}

}  // namespace hw
