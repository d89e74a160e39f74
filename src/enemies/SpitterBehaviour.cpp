/*
 * Senses the hero, steers the spitter's flight from it, fires its blobs and reacts to damage,
 * while the state machine holds the animation side. OnActivate finds the components and links the
 * state behaviours to this brain. FindTarget sets the target that CheckNeedFleeing and
 * RememberTargetPosition use, whereas Shoot asks the GameManager for the hero. The follow camera
 * is shared with the weapon: Hand_Projectile_On raises it, and m_CameraRaisedUnfired records that
 * no shot has taken it over yet. Damage messages end in ApplyDamage or Death, which both give an
 * unfired camera back.
 */
#include "enemies/SpitterBehaviour.h"

#include <vector>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "enemies/RangeWeapon.h"
#include "enemies/SpitterSMBCooldown.h"
#include "enemies/SpitterSMBFleeing.h"
#include "enemies/SpitterSMBHit.h"
#include "enemies/SpitterSMBIdle.h"
#include "enemies/SpitterSMBShoot.h"
#include "enemies/SpitterSMBSpotted.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"

namespace hw {

// The names hashed here must match the state machine's own parameters, and the last one its idle
// state, or the calls using them address nothing there.
const int SpitterBehaviour::kHashVerticalHitDot = StateMachine::Hash("VerticalHitDot");
const int SpitterBehaviour::kHashHorizontalHitDot = StateMachine::Hash("HorizontalHitDot");
const int SpitterBehaviour::kHashThrown = StateMachine::Hash("Thrown");
const int SpitterBehaviour::kHashHit = StateMachine::Hash("Hit");
const int SpitterBehaviour::kHashAttack = StateMachine::Hash("Attack");
const int SpitterBehaviour::kHashHaveTarget = StateMachine::Hash("HaveTarget");
const int SpitterBehaviour::kHashFleeing = StateMachine::Hash("Fleeing");
const int SpitterBehaviour::kHashIdleState = StateMachine::Hash("Idle");

namespace {
/// The fatal throw: speed along the flat direction away from the attacker, and the share of the
/// reversed gravity that lifts the body.
constexpr float kThrowForce = 7.0f;
constexpr float kThrowLift = 0.6f;
/// Seconds a detached death sound outlives its clip.
constexpr float kDeathAudioGrace = 0.5f;
// These are positions in FireBalls, so the order of that list decides which effect is the mouth's
// and which the hand's.
constexpr std::size_t kMouthFireBall = 0;
constexpr std::size_t kHandFireBall = 1;
}  // namespace

void SpitterBehaviour::Describe(TypeBuilder<SpitterBehaviour>& type) {
    type.Field("playerScanner", &SpitterBehaviour::playerScanner)
        .Field("fleeingDistance", &SpitterBehaviour::fleeingDistance)
        .Field("rangeWeapon", &SpitterBehaviour::rangeWeapon)
        .Field("attackAudio", &SpitterBehaviour::attackAudio)
        .Field("frontStepAudio", &SpitterBehaviour::frontStepAudio)
        .Field("backStepAudio", &SpitterBehaviour::backStepAudio)
        .Field("hitAudio", &SpitterBehaviour::hitAudio)
        .Field("gruntAudio", &SpitterBehaviour::gruntAudio)
        .Field("deathAudio", &SpitterBehaviour::deathAudio)
        .Field("spottedAudio", &SpitterBehaviour::spottedAudio)
        .Field("Use_CustomProjectile", &SpitterBehaviour::Use_CustomProjectile)
        .Field("FireBalls", &SpitterBehaviour::FireBalls);
    type.Op("FindTarget", &SpitterBehaviour::FindTarget)
        .Op("CheckNeedFleeing", &SpitterBehaviour::CheckNeedFleeing)
        .Op("TriggerAttack", &SpitterBehaviour::TriggerAttack)
        .Op("RememberTargetPosition", &SpitterBehaviour::RememberTargetPosition)
        .Op("Shoot", &SpitterBehaviour::Shoot)
        .Op("Mouth_Projectile_On", &SpitterBehaviour::Mouth_Projectile_On)
        .Op("Mouth_Projectile_Off", &SpitterBehaviour::Mouth_Projectile_Off)
        .Op("Hand_Projectile_On", &SpitterBehaviour::Hand_Projectile_On)
        .Op("Hand_Projectile_Off", &SpitterBehaviour::Hand_Projectile_Off)
        .Op("Stop_Projectile", &SpitterBehaviour::Stop_Projectile)
        .Op("updateHealth", &SpitterBehaviour::updateHealth)
        .Op("PlayStep", &SpitterBehaviour::PlayStep)
        .Op("Grunt", &SpitterBehaviour::Grunt)
        .Op("Spotted", &SpitterBehaviour::Spotted);
    type.State("hasTarget", [](const SpitterBehaviour& s) { return static_cast<bool>(s.m_Target); });
    type.State("m_Fleeing", [](const SpitterBehaviour& s) { return s.m_Fleeing; });
    type.State("m_RememberedTargetPosition", [](const SpitterBehaviour& s) {
        const Vec3 p = s.m_RememberedTargetPosition;
        return std::vector<float>{p.x, p.y, p.z};
    });
    type.State("cameraRaisedUnfired", [](const SpitterBehaviour& s) { return s.m_CameraRaisedUnfired; });
}

PlayerController* SpitterBehaviour::target() const {
    return m_Target.get();
}
EnemyController* SpitterBehaviour::controller() const {
    return m_Controller.get();
}
DamageReceiver* SpitterBehaviour::healthReceiver() const {
    return health.get();
}
Slider* SpitterBehaviour::healthSlider() const {
    return health_Slider.get();
}

// The order matters: the state machine must be found before it is played and linked, and the
// receiver and slider before updateHealth, which does nothing while either is missing.
void SpitterBehaviour::OnActivate() {
    m_Controller = Ref<EnemyController>(sceneObject().GetComponentInChildren<EnemyController>());
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    if (StateMachine* m = m_Animator.get()) {
        // Spitters placed together do not idle in step.
        m->Play(kHashIdleState, 0, Random::Shared().Value());
        m->LinkBehaviours<SpitterSMBIdle>(*this);
        m->LinkBehaviours<SpitterSMBSpotted>(*this);
        m->LinkBehaviours<SpitterSMBShoot>(*this);
        m->LinkBehaviours<SpitterSMBCooldown>(*this);
        m->LinkBehaviours<SpitterSMBFleeing>(*this);
        m->LinkBehaviours<SpitterSMBHit>(*this);
    }
    health = Ref<DamageReceiver>(GetComponent<DamageReceiver>());
    health_Slider = Ref<Slider>(sceneObject().GetComponentInChildren<Slider>(true));
    updateHealth();
    // The receiver fills its hit points only before its first frame, after this activation; until
    // then the bar would read 0 for a spitter at full health, so every reset redraws it too.
    if (DamageReceiver* receiver = health.get())
        m_ResetListener = receiver->onResetDamage.AddListener([self = Ref<SpitterBehaviour>(this)] {
            // The listener holds a checked reference, so a reset that arrives after the brain is
            // gone does nothing.
            if (SpitterBehaviour* brain = self.get()) brain->updateHealth();
        });
}

// Undoes the subscription made in OnActivate, so a spitter switched off and on again has one
// listener, not two. An id of 0 means none is registered.
void SpitterBehaviour::OnDeactivate() {
    if (DamageReceiver* receiver = health.get(); receiver && m_ResetListener != 0)
        receiver->onResetDamage.RemoveListener(m_ResetListener);
    m_ResetListener = 0;
}

// Each call replaces the target with the scanner's latest answer, so an empty result drops the
// hero at once. The second argument is true while no target is held.
void SpitterBehaviour::FindTarget() {
    m_Target = Ref<PlayerController>(playerScanner.Detect(transform(), !m_Target));
    if (StateMachine* m = m_Animator.get()) m->SetBool(kHashHaveTarget, static_cast<bool>(m_Target));
}

// Fleeing starts and stops at different distances so that it does not flicker at the border. With
// a fleeingDistance of 3 it starts at 3 metres or closer (squared, 9) and lasts until the hero is
// more than 6 away (squared, 36). In between, the current state holds.
void SpitterBehaviour::CheckNeedFleeing() {
    StateMachine* m = m_Animator.get();
    PlayerController* t = m_Target.get();
    if (!t) {
        // Losing the target ends the flight, so the next one starts afresh and switches path
        // following on again.
        m_Fleeing = false;
        if (m) m->SetBool(kHashFleeing, false);
        return;
    }
    const Vec3 fromTarget = transform().position() - t->transform().position();
    const float distanceSq = glm::dot(fromTarget, fromTarget);
    if (m_Fleeing || distanceSq <= fleeingDistance * fleeingDistance) {
        // A hero standing exactly on the spitter gives no way out: it flees on the spot.
        const Vec3 fleePoint = transform().position() + Normalized(fromTarget) * 2.0f * fleeingDistance;
        EnemyController* body = m_Controller.get();
        if (body) {
            // Path following is switched on once per flight, while the flee point is set again on
            // each call because both the hero and the spitter move.
            if (!m_Fleeing) body->SetFollowPathAgent(true);
            body->SetTarget(fleePoint);
        }
        m_Fleeing = true;
        if (m) m->SetBool(kHashFleeing, true);
    }
    if (m_Fleeing && distanceSq > 4.0f * fleeingDistance * fleeingDistance) {
        m_Fleeing = false;
        if (m) m->SetBool(kHashFleeing, false);
    }
}

// Only requests the attack animation; the blob itself leaves in Shoot.
void SpitterBehaviour::TriggerAttack() {
    if (StateMachine* m = m_Animator.get()) m->SetTrigger(kHashAttack);
}

// Without a target the last remembered position stays. Shoot overwrites it with the hero's current
// one.
void SpitterBehaviour::RememberTargetPosition() {
    if (PlayerController* t = m_Target.get()) m_RememberedTargetPosition = t->transform().position();
}

void SpitterBehaviour::Shoot() {
    // Aimed where the hero stands now, not where it stood when the wind-up began.
    Ref<GameManager> manager = GameManager::Instance();
    // The hero comes from the GameManager and not from m_Target, so a shot already under way still
    // has an aim when the scanner has lost the hero.
    Component* hero = manager ? manager->Player.get() : nullptr;
    if (!hero) {
        if (m_WarnedNoPlayer) return;
        m_WarnedNoPlayer = true;
        Log::Warning("SpitterBehaviour on " + sceneObject().path() +
                     ": no GameManager with a Player in the scene; no shot fired");
        return;
    }
    m_RememberedTargetPosition = hero->transform().position();
    RangeWeapon* weapon = rangeWeapon.get();
    if (!weapon) return;
    // From here the blob owns the camera: it looks at the blob and is lowered when the blob ends.
    m_CameraRaisedUnfired = false;
    // The weapon loads a blob by itself when none is at the muzzle, so no earlier load is
    // required.
    weapon->Attack(m_RememberedTargetPosition);
}

// A missing entry is ignored: with a single object in FireBalls the mouth effect works and the
// hand calls change nothing in the list.
void SpitterBehaviour::SetFireBall(std::size_t index, bool active) {
    if (index >= FireBalls.size()) return;
    if (SceneObject* ball = FireBalls[index].get()) ball->SetActive(active);
}

void SpitterBehaviour::Mouth_Projectile_On() {
    SetFireBall(kMouthFireBall, true);
}
void SpitterBehaviour::Mouth_Projectile_Off() {
    SetFireBall(kMouthFireBall, false);
}

// Shows the hand effect and raises the weapon's camera onto it during the wind-up. Without a
// weapon or a camera only the effect is shown.
void SpitterBehaviour::Hand_Projectile_On() {
    SetFireBall(kHandFireBall, true);
    RangeWeapon* weapon = rangeWeapon.get();
    VirtualCamera* camera = weapon ? weapon->Vcam.get() : nullptr;
    if (!camera) return;
    SceneObject* ball = kHandFireBall < FireBalls.size() ? FireBalls[kHandFireBall].get() : nullptr;
    // Without a hand effect the look-at target is cleared, so the camera does not keep looking at
    // something from an earlier shot.
    camera->SetLookAt(ball ? &ball->transform() : nullptr);
    camera->SetPriority(kRaisedCameraPriority);
    // From now on either Shoot passes the camera to the blob or LowerUnfiredCamera lowers it. Both
    // clear the flag.
    m_CameraRaisedUnfired = true;
}

// Hides the effect only. The camera stays as it is, since the blob may already be using it.
void SpitterBehaviour::Hand_Projectile_Off() {
    SetFireBall(kHandFireBall, false);
}

void SpitterBehaviour::Stop_Projectile() {
    for (std::size_t i = 0; i < FireBalls.size(); ++i) SetFireBall(i, false);
}

// The flag keeps this from lowering a camera that is following a blob in flight. Once Shoot has
// cleared it, a hit on the spitter leaves the camera with the blob.
void SpitterBehaviour::LowerUnfiredCamera() {
    if (!m_CameraRaisedUnfired) return;
    m_CameraRaisedUnfired = false;
    RangeWeapon* weapon = rangeWeapon.get();
    if (VirtualCamera* camera = weapon ? weapon->Vcam.get() : nullptr) camera->SetPriority(kLoweredCameraPriority);
}

// After a wind-up that fired, this does nothing, because Shoot has already cleared the flag.
void SpitterBehaviour::EndWindUp() {
    LowerUnfiredCamera();
}

void SpitterBehaviour::updateHealth() {
    Slider* slider = health_Slider.get();
    DamageReceiver* receiver = health.get();
    if (!slider || !receiver) return;
    // The maximum goes first so that the value is set against the right range, for example 3 out
    // of 5.
    slider->SetMaxValue(static_cast<float>(receiver->maxHitPoints));
    slider->SetValue(static_cast<float>(receiver->currentHitPoints));
}

// 1 plays the front foot's sound and 0 the back foot's; other values are silent.
void SpitterBehaviour::PlayStep(int frontFoot) {
    if (frontFoot == 1) {
        if (RandomAudioPlayer* p = frontStepAudio.get()) p->PlayRandomClip();
    } else if (frontFoot == 0) {
        if (RandomAudioPlayer* p = backStepAudio.get()) p->PlayRandomClip();
    }
}

void SpitterBehaviour::Grunt() {
    if (RandomAudioPlayer* p = gruntAudio.get()) p->PlayRandomClip();
}

void SpitterBehaviour::Spotted() {
    if (RandomAudioPlayer* p = spottedAudio.get()) p->PlayRandomClip();
}

void SpitterBehaviour::OnReceiveMessage(MessageType type, DamageReceiver&, const DamageMessage& data) {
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

// Takes a direction of any length. Callers flatten it first, so the spitter turns without tilting.
void SpitterBehaviour::Face(Vec3 direction) {
    // A blow from exactly where the spitter stands has no direction: it keeps its facing.
    const Vec3 d = Normalized(direction);
    if (d != Vec3(0.0f)) transform().SetForward(d);
}

// With the spitter at the origin and the source at (3, 2, 0), away is flattened to (-3, 0, 0) and
// the spitter faces (1, 0, 0).
void SpitterBehaviour::FaceAttacker(const DamageMessage& msg) {
    Vec3 away = transform().position() - msg.damageSource;
    away.y = 0.0f;
    Face(-away);
}

void SpitterBehaviour::ApplyDamage(const DamageMessage& msg) {
    const float vertical = glm::dot(Vec3Up(), msg.direction);
    // Measured before FaceAttacker turns the spitter, since right() changes with the turn. A blow
    // along the spitter's right gives 1, one along its left -1.
    const float horizontal = glm::dot(transform().right(), msg.direction);
    FaceAttacker(msg);
    if (StateMachine* m = m_Animator.get()) {
        m->SetFloat(kHashVerticalHitDot, vertical);
        m->SetFloat(kHashHorizontalHitDot, horizontal);
        // Fired after both values are set, so the hit animation starts with this blow's direction.
        m->SetTrigger(kHashHit);
    }
    // A hit during the wind-up may keep the shot from coming, and then nothing else would give the
    // camera back.
    LowerUnfiredCamera();
    if (RandomAudioPlayer* p = hitAudio.get()) p->PlayRandomClip();
}

// Turns to the attacker as FaceAttacker does, but keeps the away vector for the throw. A blow from
// straight above leaves it zero after flattening, so the body keeps its facing and gets only the
// lift.
void SpitterBehaviour::Death(const DamageMessage& msg) {
    Vec3 away = transform().position() - msg.damageSource;
    away.y = 0.0f;
    Face(-away);
    if (EnemyController* body = m_Controller.get())
        body->AddForce(Normalized(away) * kThrowForce - Physics::gravity() * kThrowLift, true);
    // Unlike ApplyDamage, this leaves the two hit direction values as they stand.
    if (StateMachine* m = m_Animator.get()) {
        m->SetTrigger(kHashHit);
        m->SetTrigger(kHashThrown);
    }
    LowerUnfiredCamera();
    // Effects still showing from an interrupted wind-up are hidden here.
    Stop_Projectile();
    RandomAudioPlayer* sound = deathAudio.get();
    // This return skips the rest of the method, so a step meant for every dying spitter belongs
    // above it.
    if (!sound) return;  // a spitter without a death sound dies quietly
    // The sound outlives the spitter: it leaves the body (keeping its place) before playing.
    sound->transform().SetParent(nullptr, true);
    // The clip decides how long the detached object lives: 1.5 seconds of sound give 2.0. When no
    // clip is played the delay is 0.
    AudioClip* clip = sound->PlayRandomClip();
    // The detached object exists only to carry the sound, so it goes with it.
    Destroy(sound->sceneObject(), clip ? clip->length() + kDeathAudioGrace : 0.0f);
}

}  // namespace hw
