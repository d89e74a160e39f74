/*
 * Drives the hero from player input through an animation state machine. The physics step caches
 * the animator's state, derives speeds, facing, sounds and idle time from it and the input, and
 * writes the results back as animator parameters. OnRootMotion turns those speeds and the
 * animation's own displacement into one capsule move, and learns from it whether the hero stands
 * on ground. Both share m_IsGrounded and m_VerticalSpeed, so a change to one affects the other.
 * Damage messages set the hurt and death triggers, and a coroutine carries the hero from death to
 * the checkpoint.
 */
#include "player/PlayerController.h"

#include <cmath>
#include <string>

#include "common/ShakeRequests.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/kit/Checkpoint.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/kit/SpawnEffect.h"
#include "platform/kit/WeaponTrail.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "player/MeleeWeapon.h"

namespace hw {
namespace {

// The state machine's names, as ids computed once.
constexpr int kHashForwardSpeed = StateMachine::Hash("ForwardSpeed");
constexpr int kHashAngleDeltaRad = StateMachine::Hash("AngleDeltaRad");
constexpr int kHashAirborneVerticalSpeed = StateMachine::Hash("AirborneVerticalSpeed");
constexpr int kHashStateTime = StateMachine::Hash("StateTime");
constexpr int kHashFootFall = StateMachine::Hash("FootFall");
constexpr int kHashGrounded = StateMachine::Hash("Grounded");
constexpr int kHashInputDetected = StateMachine::Hash("InputDetected");
constexpr int kHashIsPushing = StateMachine::Hash("IsPushing");
constexpr int kHashTimeoutToIdle = StateMachine::Hash("TimeoutToIdle");
constexpr int kHashMeleeAttack = StateMachine::Hash("MeleeAttack");
constexpr int kHashHurt = StateMachine::Hash("Hurt");
constexpr int kHashDeath = StateMachine::Hash("Death");
constexpr int kHashRespawn = StateMachine::Hash("Respawn");
constexpr int kHashHurtFromX = StateMachine::Hash("HurtFromX");
constexpr int kHashHurtFromY = StateMachine::Hash("HurtFromY");

// These ids name states and are compared with shortNameHash; the ones above name parameters and
// triggers.
constexpr int kHashLocomotion = StateMachine::Hash("Locomotion");
constexpr int kHashAirborne = StateMachine::Hash("Airborne");
constexpr int kHashLanding = StateMachine::Hash("Landing");
constexpr int kHashCombo1 = StateMachine::Hash("NimbetCombo1");
constexpr int kHashCombo2 = StateMachine::Hash("NimbetCombo2");
constexpr int kHashCombo3 = StateMachine::Hash("NimbetCombo3");
constexpr int kHashCombo4 = StateMachine::Hash("NimbetCombo4");
// This is the state the hero is in while dead. The "Death" trigger above is what Die sets, and the
// two are not interchangeable.
constexpr int kHashDeathState = StateMachine::Hash("NimbetDeath");

// A tag carried by states, compared with tagHash, so input can be blocked in several states
// without listing them.
constexpr int kHashBlockInput = StateMachine::Hash("BlockInput");

bool IsCombo(int stateId) {
    return stateId == kHashCombo1 || stateId == kHashCombo2 || stateId == kHashCombo3 ||
           stateId == kHashCombo4;
}

Json VecJson(Vec3 v) {
    return FieldTraits<Vec3>::Write(v, WriteContext());
}

}  // namespace

Ref<PlayerController> PlayerController::s_Instance;

void PlayerController::Describe(TypeBuilder<PlayerController>& type) {
    type.Field("maxForwardSpeed", &PlayerController::maxForwardSpeed)
        .Field("gravity", &PlayerController::gravity)
        .Field("jumpSpeed", &PlayerController::jumpSpeed)
        .Field("minTurnSpeed", &PlayerController::minTurnSpeed)
        .Field("maxTurnSpeed", &PlayerController::maxTurnSpeed)
        .Field("idleTimeout", &PlayerController::idleTimeout)
        .Field("canAttack", &PlayerController::canAttack)
        .Field("meleeWeapon", &PlayerController::meleeWeapon)
        .Field("footstepPlayer", &PlayerController::footstepPlayer)
        .Field("hurtAudioPlayer", &PlayerController::hurtAudioPlayer)
        .Field("landingPlayer", &PlayerController::landingPlayer)
        .Field("emoteLandingPlayer", &PlayerController::emoteLandingPlayer)
        .Field("emoteDeathPlayer", &PlayerController::emoteDeathPlayer)
        .Field("emoteAttackPlayer", &PlayerController::emoteAttackPlayer)
        .Field("emoteJumpPlayer", &PlayerController::emoteJumpPlayer);
    type.Op("Start_Pushing", &PlayerController::Start_Pushing)
        .Op("SetCanAttack", &PlayerController::SetCanAttack)
        .Op("IsWeaponEquiped", &PlayerController::IsWeaponEquipedOp)
        .Op("EquipMeleeWeapon", &PlayerController::EquipMeleeWeapon)
        .Op("MeleeAttackStart", &PlayerController::MeleeAttackStart)
        .Op("MeleeAttackEnd", &PlayerController::MeleeAttackEnd)
        .Op("Stop_Trail", &PlayerController::Stop_Trail)
        .Op("Damaged", &PlayerController::Damaged)
        .Op("Die", &PlayerController::Die)
        .Op("Respawn", &PlayerController::Respawn)
        .Op("RespawnFinished", &PlayerController::RespawnFinished)
        .Op("SetCheckpoint", &PlayerController::SetCheckpoint);
    type.State("m_IsGrounded", [](const PlayerController& p) { return p.m_IsGrounded; })
        .State("m_ForwardSpeed", [](const PlayerController& p) { return p.m_ForwardSpeed; })
        .State("m_VerticalSpeed", [](const PlayerController& p) { return p.m_VerticalSpeed; })
        .State("m_AngleDiff", [](const PlayerController& p) { return p.m_AngleDiff; })
        .State("m_InCombo", [](const PlayerController& p) { return p.m_InCombo; })
        .State("m_IdleTimer", [](const PlayerController& p) { return p.m_IdleTimer; })
        .State("m_Respawning", [](const PlayerController& p) { return p.m_Respawning; })
        .State("movement", [](const PlayerController& p) { return VecJson(p.movement); })
        .State("m_CurrentCheckpoint", [](const PlayerController& p) {
            return p.m_CurrentCheckpoint ? Json(p.m_CurrentCheckpoint->sceneObject().path()) : Json(nullptr);
        });
}

// ---- Life cycle --------------------------------------------------------------------------------

void PlayerController::OnCreate() {
    m_Input = GetComponent<PlayerInput>();
    m_Animator = GetComponent<StateMachine>();
    m_CharCtrl = GetComponent<CharacterCapsule>();
    const std::string where = "PlayerController on " + sceneObject().path();
    if (!m_Input || !m_Animator || !m_CharCtrl)
        Log::Error(where + " needs a PlayerInput, a StateMachine and a CharacterCapsule on its object;" +
                   " the hero stands still");
    else if (!m_Animator->applyRootMotion)
        Log::Warning(where + ": its StateMachine does not apply root motion, so the hero never moves");
    // The weapon needs its owner before the first swing, or a sweep that touches the hero's own
    // receiver would not be recognised as such.
    if (MeleeWeapon* weapon = meleeWeapon.get())
        weapon->SetOwner(&sceneObject());
    else
        Log::Warning(where + ": meleeWeapon is not set; the hero swings no staff");
    // The hero created last replaces any earlier one here.
    s_Instance = this;
    Weapon_Trail = sceneObject().GetComponentInChildren<WeaponTrail>(true);
}

void PlayerController::OnActivate() {
    m_Damageable = GetComponent<DamageReceiver>();
    if (DamageReceiver* receiver = m_Damageable.get()) {
        receiver->AddMessageReceiver(*this);
        // Cleared again by the receiver's own reset before its first frame, or by its timer.
        receiver->invulnerable = true;
    }
    // Puts the staff away and clears the combo flag, so an activation does not start with a swing
    // left open.
    EquipMeleeWeapon(false);
    std::vector<Renderer*> renderers;
    sceneObject().GetComponentsInChildren<Renderer>(renderers, true);
    m_Renderers.assign(renderers.begin(), renderers.end());
    m_Camera = FindObjectOfType<Camera>();
}

void PlayerController::OnDeactivate() {
    if (DamageReceiver* receiver = m_Damageable.get()) receiver->RemoveMessageReceiver(*this);
    // A renderer that was switched off when the hero is deactivated would otherwise stay hidden.
    for (const Ref<Renderer>& r : m_Renderers)
        if (Renderer* renderer = r.get()) renderer->SetEnabled(true);
}

// The physics step and root motion both return at once unless this holds, so the code they call
// uses the three components without checking them again.
bool PlayerController::Ready() const {
    return m_Input && m_Animator && m_CharCtrl;
}

// ---- The physics step --------------------------------------------------------------------------

void PlayerController::OnPhysicsStep() {
    if (!Ready()) return;
    // This comes first because input blocking, the staff, turning and the sounds all read the
    // cached state rather than the animator.
    CacheAnimatorState();
    UpdateInputBlocking();
    // The staff follows the animation, not the button. This must run before UpdateAttackTrigger,
    // since putting the staff away resets the attack trigger and would erase a press made in the
    // same step.
    EquipMeleeWeapon(IsWeaponEquiped());
    // normalizedTime keeps counting over repeated loops, so only its fraction is passed on: 2.3
    // becomes 0.3.
    m_Animator->SetFloat(kHashStateTime, Repeat(m_CurrentStateInfo.normalizedTime, 1.0f));
    UpdateAttackTrigger();

    Vec2 moveInput = m_Input->MoveInput();
    // Diagonal input must not be faster: (1, 1) has a squared length of 2 and becomes about (0.71,
    // 0.71). Shorter input is kept, so a half-tilted stick still gives half speed.
    if (SqrMagnitude(moveInput) > 1.0f) moveInput = Normalized(moveInput);
    CalculateForwardMovement(moveInput);
    CalculateVerticalMovement();
    SetTargetRotation(moveInput);
    // The target is worked out on every step, but the hero is turned only while there is movement
    // input, so releasing the stick keeps the facing.
    if (IsOrientationUpdated() && IsMoveInput()) UpdateOrientation(moveInput);
    PlayAudio();
    TimeoutToIdle();
    // Stored after PlayAudio, which compares it with m_IsGrounded to notice a take-off or a
    // landing.
    m_PreviouslyGrounded = m_IsGrounded;
    // Comes after the last input query of the step; TimeoutToIdle still asks for attack and jump.
    m_Input->EndStep();
}

void PlayerController::CacheAnimatorState() {
    // The old values are saved before being overwritten. BecameState and the combo sound need both
    // to see a state change.
    m_PreviousCurrentStateInfo = m_CurrentStateInfo;
    m_PreviousNextStateInfo = m_NextStateInfo;
    m_PreviousIsAnimatorTransitioning = m_IsAnimatorTransitioning;
    m_CurrentStateInfo = m_Animator->GetCurrentStateInfo(0);
    m_NextStateInfo = m_Animator->GetNextStateInfo(0);
    m_IsAnimatorTransitioning = m_Animator->IsInTransition(0);
}

void PlayerController::UpdateInputBlocking() {
    // A blocking state counts once it is settled, and a state being entered counts from the start
    // of the transition. On leaving for an untagged state, input therefore returns as soon as the
    // transition begins.
    const bool inputBlocked = m_CurrentStateInfo.tagHash == kHashBlockInput && !m_IsAnimatorTransitioning;
    m_Input->playerControllerInputBlocked = inputBlocked || m_NextStateInfo.tagHash == kHashBlockInput;
}

void PlayerController::UpdateAttackTrigger() {
    // Resetting on every step keeps an attack that no transition consumed from firing later, after
    // the button was let go.
    m_Animator->ResetTrigger(kHashMeleeAttack);
    if (m_Input->Attack() && canAttack) m_Animator->SetTrigger(kHashMeleeAttack);
}

bool PlayerController::IsMoveInput() const {
    // This reads the input afresh, so its answer does not depend on the shortening done in
    // OnPhysicsStep.
    return m_Input && !Approximately(SqrMagnitude(m_Input->MoveInput()), 0.0f);
}

void PlayerController::CalculateForwardMovement(Vec2 moveInput) {
    // The stick's tilt scales the target speed: with a maxForwardSpeed of 8 and a tilt of 0.5 it
    // is 4. The actual speed then approaches it by at most acceleration times the step's time,
    // without passing it.
    m_DesiredForwardSpeed = Magnitude(moveInput) * maxForwardSpeed;
    const float acceleration = IsMoveInput() ? kGroundAcceleration : kGroundDeceleration;
    m_ForwardSpeed = MoveTowards(m_ForwardSpeed, m_DesiredForwardSpeed, acceleration * Time::deltaTime());
    m_Animator->SetFloat(kHashForwardSpeed, m_ForwardSpeed);
}

void PlayerController::CalculateVerticalMovement() {
    // The start of a jump is the press; the readiness and the cut-short rise go by the button being
    // held, so that holding it reaches the full height and never bounces on landing.
    const bool jumpPressed = m_Input->JumpInput();
    const bool jumpHeld = m_Input->JumpHeld();
    // Only a grounded step with the button up arms the next jump.
    if (!jumpHeld && m_IsGrounded) m_ReadyToJump = true;

    const float dt = Time::deltaTime();
    if (m_IsGrounded) {
        // A steady downward speed presses the capsule onto the ground, so that it keeps contact on
        // the next move. Gravity does not build up while standing.
        m_VerticalSpeed = -gravity * kStickingGravityProportion;
        if (jumpPressed && m_ReadyToJump && !m_InCombo) {
            m_VerticalSpeed = jumpSpeed;
            // Cleared here rather than after the move, so that OnRootMotion already treats this
            // step as airborne and PlayAudio sees the take-off.
            m_IsGrounded = false;
            m_ReadyToJump = false;
        }
        return;
    }
    // Letting go while rising adds kJumpAbortSpeed to the pull of gravity, so a short tap gives a
    // lower jump. Once the hero is falling, the button makes no difference.
    if (!jumpHeld && m_VerticalSpeed > 0.0f) m_VerticalSpeed -= kJumpAbortSpeed * dt;
    if (Approximately(m_VerticalSpeed, 0.0f)) m_VerticalSpeed = 0.0f;
    m_VerticalSpeed -= gravity * dt;
}

Vec3 PlayerController::CameraForward() const {
    const Camera* camera = m_Camera.get();
    if (!camera) return Vec3Forward();
    // Only the yaw is taken, so a camera tilted steeply down still gives a full-length direction
    // along the ground. Without a camera the world's forward is used.
    const float yaw = EulerAngles(camera->transform().rotation()).y;
    Vec3 forward = Rotate(AngleAxis(yaw, Vec3Up()), Vec3Forward());
    forward.y = 0.0f;
    return Normalized(forward);
}

void PlayerController::SetTargetRotation(Vec2 moveInput) {
    const Vec3 localMovementDirection = Normalized(Vec3(moveInput.x, 0.0f, moveInput.y));
    const Vec3 forward = CameraForward();
    Quat targetRotation;
    // Straight back has no unique smallest turn from forward: face the camera instead.
    if (Approximately(Dot(localMovementDirection, Vec3Forward()), -1.0f)) {
        targetRotation = LookRotation(-forward);
    } else {
        const Quat cameraToInputOffset = FromToRotation(Vec3Forward(), localMovementDirection);
        // The turn from forward to the stick's direction is applied to the camera's forward. With
        // the camera at yaw 90 and the stick fully right, the offset is another 90 and the hero
        // should face 180.
        targetRotation = LookRotation(Rotate(cameraToInputOffset, forward));
    }
    const Vec3 resultingForward = Rotate(targetRotation, Vec3Forward());
    const Vec3 heroForward = transform().forward();
    const float angleCurrent = std::atan2(heroForward.x, heroForward.z) * kRad2Deg;
    const float targetAngle = std::atan2(resultingForward.x, resultingForward.z) * kRad2Deg;
    // The signed shorter way round: from 170 to -170 degrees this gives 20, not -340.
    m_AngleDiff = DeltaAngle(angleCurrent, targetAngle);
    m_TargetRotation = targetRotation;
}

bool PlayerController::IsOrientationUpdated() const {
    const auto inOrHeadingInto = [this](int stateId) {
        // During a transition the current state no longer counts, only the one being entered. A
        // hero leaving locomotion for a state not named below therefore stops turning at once,
        // unless in a combo.
        return (!m_IsAnimatorTransitioning && m_CurrentStateInfo.shortNameHash == stateId) ||
               m_NextStateInfo.shortNameHash == stateId;
    };
    return inOrHeadingInto(kHashLocomotion) || inOrHeadingInto(kHashAirborne) ||
           inOrHeadingInto(kHashLanding) || m_InCombo;
}

void PlayerController::UpdateOrientation(Vec2 moveInput) {
    m_Animator->SetFloat(kHashAngleDeltaRad, m_AngleDiff * kDeg2Rad);
    // Without a desired speed (a zero top speed) the hero turns as if standing, rather than by 0/0.
    const float speedShare = m_DesiredForwardSpeed > 0.0f ? m_ForwardSpeed / m_DesiredForwardSpeed : 0.0f;
    // The faster the hero runs, the slower it turns. With turn speeds of 1200 and 400, half the
    // desired speed gives 800.
    float turnSpeed = Lerp(maxTurnSpeed, minTurnSpeed, speedShare);
    if (!m_IsGrounded) {
        const Vec3 localInput(moveInput.x, 0.0f, moveInput.y);
        turnSpeed *=
            Angle(transform().forward(), localInput) * kInverseOneEighty * kAirborneTurnSpeedProportion;
    }
    // Limits the turn to what this step allows: a turnSpeed of 400 over 0.02 seconds permits 8.
    // The limited rotation replaces the full target in m_TargetRotation.
    m_TargetRotation = RotateTowards(transform().rotation(), m_TargetRotation, turnSpeed * Time::deltaTime());
    transform().SetRotation(m_TargetRotation);
}

void PlayerController::PlaySurfaceSound(RandomAudioPlayer& player) {
    // The surface material and a bank number choose the sound: bank 0 below kRunningSoundSpeed,
    // bank 1 from there on. The material is the one OnRootMotion last found, and may be null.
    player.PlayRandomClip(m_CurrentWalkingSurface.get(), m_ForwardSpeed < kRunningSoundSpeed ? 0 : 1);
}

bool PlayerController::BecameState(int stateId) const {
    // True for the one step in which the cached state changes to stateId; staying in it does not
    // count again.
    return m_CurrentStateInfo.shortNameHash == stateId && m_PreviousCurrentStateInfo.shortNameHash != stateId;
}

void PlayerController::PlayAudio() {
    if (RandomAudioPlayer* footsteps = footstepPlayer.get()) {
        // One footstep per foot contact: played when the curve rises, re-armed once it has fallen.
        const float footFall = m_Animator->GetFloat(kHashFootFall);
        if (footFall > kFootFallThreshold && !footsteps->playing && footsteps->canPlay) {
            footsteps->playing = true;
            footsteps->canPlay = false;
            PlaySurfaceSound(*footsteps);
        } else if (footsteps->playing) {
            // The step after a footstep clears only this flag. canPlay stays false, so a curve
            // that remains high is silent until it has dropped below the threshold.
            footsteps->playing = false;
        } else if (footFall < kFootFallThreshold && !footsteps->canPlay) {
            footsteps->canPlay = true;
        }
    }
    // Holds on the first grounded step only, so the landing sounds do not repeat while standing.
    if (m_IsGrounded && !m_PreviouslyGrounded) {
        if (RandomAudioPlayer* landing = landingPlayer.get()) PlaySurfaceSound(*landing);
        if (RandomAudioPlayer* emote = emoteLandingPlayer.get()) emote->PlayRandomClip();
    }
    // Walking off a ledge leaves the vertical speed negative and stays silent. An air jump is
    // silent here too, as the hero was not grounded the step before.
    if (!m_IsGrounded && m_PreviouslyGrounded && m_VerticalSpeed > 0.0f)
        if (RandomAudioPlayer* emote = emoteJumpPlayer.get()) emote->PlayRandomClip();
    // The hurt sound is the hit's own (Damaged): entering the Hurt state that the hit triggers
    // must not play it a second time.
    if (BecameState(kHashDeathState))
        if (RandomAudioPlayer* emote = emoteDeathPlayer.get()) emote->PlayRandomClip();
    // Comparing the ids, not just whether both are combos, lets the move from one combo state to
    // the next sound again.
    const bool comboStarted = IsCombo(m_CurrentStateInfo.shortNameHash) &&
                              m_CurrentStateInfo.shortNameHash != m_PreviousCurrentStateInfo.shortNameHash;
    if (comboStarted)
        if (RandomAudioPlayer* emote = emoteAttackPlayer.get()) emote->PlayRandomClip();
}

void PlayerController::TimeoutToIdle() {
    const bool inputDetected = IsMoveInput() || m_Input->Attack() || m_Input->JumpInput();
    if (m_IsGrounded && !inputDetected) {
        m_IdleTimer += Time::deltaTime();
        if (m_IdleTimer >= idleTimeout) {
            // Starting again from zero makes the trigger repeat: with an idleTimeout of 5 it is
            // set after 5 seconds, again after 10, and so on.
            m_IdleTimer = 0.0f;
            m_Animator->SetTrigger(kHashTimeoutToIdle);
        }
    } else {
        m_IdleTimer = 0.0f;
        // Withdraws an idle trigger not yet consumed, so the hero does not drop into an idle
        // animation after moving again.
        m_Animator->ResetTrigger(kHashTimeoutToIdle);
    }
    m_Animator->SetBool(kHashInputDetected, inputDetected);
}

// ---- Root motion -------------------------------------------------------------------------------

void PlayerController::OnRootMotion() {
    if (!Ready()) return;
    Transform& t = transform();
    const float dt = Time::deltaTime();
    if (m_IsGrounded) {
        RaycastHit hit;
        // The ray starts above the feet, since one starting at the ground's own height could miss
        // it.
        const Vec3 origin = t.position() + Vec3Up() * 0.5f;
        if (Physics::Raycast(origin, Vec3Down(), hit, k_GroundedRayDistance, Layers::kAllLayers,
                             TriggerInteraction::Ignore)) {
            // On a slope the animation's flat displacement is laid along the surface, so the hero
            // follows the ground instead of pushing into it or leaving it.
            movement = ProjectOnPlane(m_Animator->deltaPosition(), hit.normal);
            const Renderer* ground = hit.collider->sceneObject().GetComponentInChildren<Renderer>();
            m_CurrentWalkingSurface = ground ? ground->sharedMaterial() : nullptr;
        } else {
            movement = m_Animator->deltaPosition();
            m_CurrentWalkingSurface = nullptr;
        }
    } else {
        // In the air the distance comes from the forward speed, not from the animation's
        // displacement.
        movement = m_ForwardSpeed * t.forward() * dt;
        if (m_Input->m_Double_Jump) {
            // The speed is replaced, not added to, so an air jump rises equally whether the hero
            // was still climbing or falling fast.
            m_VerticalSpeed = jumpSpeed;
            if (ParticleEffect* burst = m_Input->jump_Particle.get()) {
                burst->Rewind();
                burst->Play();
            }
        }
    }
    // One move uses the air jump up (on the ground it lapses): sampling, which cleared it before,
    // may have stopped in the very frame of the air jump, and every later move would launch again.
    m_Input->m_Double_Jump = false;
    t.SetRotation(t.rotation() * m_Animator->deltaRotation());
    // Applied on the ground as well, where the small downward speed from CalculateVerticalMovement
    // keeps the capsule in contact.
    movement += m_VerticalSpeed * Vec3Up() * dt;
    m_CharCtrl->Move(movement);
    // Must be read after Move. The next physics step bases jumping, gravity and landing sounds on
    // this answer.
    m_IsGrounded = m_CharCtrl->isGrounded();
    if (!m_IsGrounded) m_Animator->SetFloat(kHashAirborneVerticalSpeed, m_VerticalSpeed);
    m_Animator->SetBool(kHashGrounded, m_IsGrounded);
}

// ---- Combat ------------------------------------------------------------------------------------

void PlayerController::Start_Pushing(bool isActive) {
    if (m_Animator) m_Animator->SetBool(kHashIsPushing, isActive);
}

bool PlayerController::IsWeaponEquiped() const {
    // Counts the state being entered too, so the staff is out from the start of the blend into a
    // swing.
    return IsCombo(m_CurrentStateInfo.shortNameHash) || IsCombo(m_NextStateInfo.shortNameHash);
}

void PlayerController::EquipMeleeWeapon(bool equip) {
    if (MeleeWeapon* weapon = meleeWeapon.get()) {
        SceneObject& staff = weapon->sceneObject();
        // This is called on every physics step, so the object is switched only when the wanted
        // state differs.
        if (staff.activeSelf() != equip) {
            // A swing cut short (a hit, a death) never reaches its closing event: the window closes
            // with the staff, so the next swing does not open with a stale sweep.
            if (!equip && weapon->inAttack()) MeleeAttackEnd();
            staff.SetActive(equip);
        }
    }
    // Set even when there is no weapon, as it also bars jumping and permits turning.
    m_InCombo = equip;
    if (!equip && m_Animator) m_Animator->ResetTrigger(kHashMeleeAttack);
}

void PlayerController::MeleeAttackStart(int throwing) {
    // The argument arrives as an integer; any value but 0 marks the swing as a throwing one.
    if (MeleeWeapon* weapon = meleeWeapon.get()) weapon->BeginAttack(throwing != 0);
    if (WeaponTrail* trail = Weapon_Trail.get()) {
        trail->SetEnabled(true);
        trail->Activate();
    }
}

void PlayerController::MeleeAttackEnd() {
    if (MeleeWeapon* weapon = meleeWeapon.get()) weapon->EndAttack();
    Stop_Trail();
}

void PlayerController::Stop_Trail() {
    if (WeaponTrail* trail = Weapon_Trail.get()) trail->StopSmoothly(kTrailFadeTime);
}

void PlayerController::OnReceiveMessage(MessageType type, DamageReceiver&, const DamageMessage& data) {
    switch (type) {
        case MessageType::Damaged:
            Damaged(data);
            break;
        case MessageType::Dead:
            Die(data);
            break;
        // Nothing is done for this message: the Respawn operation and its routine do that work.
        case MessageType::Respawn:
            break;
    }
}

void PlayerController::Damaged(DamageMessage damageMessage) {
    if (!m_Animator) return;
    m_Animator->SetTrigger(kHashHurt);
    Vec3 forward = damageMessage.damageSource - transform().position();
    forward.y = 0.0f;
    // The vector points from the hero to the source, in the hero's own axes and without height. A
    // source 2 metres straight ahead gives (0, 0, 2), so HurtFromX is 0 and HurtFromY, which takes
    // the z part, is 2.
    const Vec3 localHurt = transform().InverseTransformDirection(forward);
    m_Animator->SetFloat(kHashHurtFromX, localHurt.x);
    m_Animator->SetFloat(kHashHurtFromY, localHurt.z);
    ShakeRequests::Raise(kPlayerHitShakeAmount, kPlayerHitShakeTime);
    if (RandomAudioPlayer* hurt = hurtAudioPlayer.get()) hurt->PlayRandomClip();
}

void PlayerController::Die(DamageMessage) {
    if (m_Animator) m_Animator->SetTrigger(kHashDeath);
    // Both speeds are dropped so the body does not carry on with the motion it had when it died.
    m_ForwardSpeed = 0.0f;
    m_VerticalSpeed = 0.0f;
    m_Respawning = true;
    // Further hits on the dead hero must not count. RespawnFinished lifts this and m_Respawning
    // again.
    if (DamageReceiver* receiver = m_Damageable.get()) receiver->invulnerable = true;
}

void PlayerController::Respawn() {
    // The death state starts it and scene hooks may too: a second routine would fade twice.
    if (Engine::Current().IsRoutineRunning(m_RespawnRoutine)) return;
    // The handle is kept so that a later call can tell that the routine is still running.
    m_RespawnRoutine = StartRoutine(RespawnRoutine());
}

void PlayerController::RespawnFinished() {
    m_Respawning = false;
    if (DamageReceiver* receiver = m_Damageable.get()) receiver->invulnerable = false;
}

void PlayerController::SetCheckpoint(Checkpoint* checkpoint) {
    // A null is ignored, so the last checkpoint reached stays in force.
    if (checkpoint) m_CurrentCheckpoint = checkpoint;
}

Checkpoint* PlayerController::currentCheckpoint() const {
    return m_CurrentCheckpoint.get();
}

Routine PlayerController::RespawnRoutine() {
    // Waits until the death state is being left, not merely entered. Both values are refreshed by
    // CacheAnimatorState, so this wait ends only while the physics step keeps running.
    while (m_CurrentStateInfo.shortNameHash != kHashDeathState || !m_IsAnimatorTransitioning)
        co_await NextFrame();

    const Ref<FadeOverlay> fader = FadeOverlay::Instance();
    if (fader) {
        co_await fader->FadeSceneOut();
        while (FadeOverlay::IsFading()) co_await NextFrame();
    } else {
        Log::Warning("PlayerController on " + sceneObject().path() +
                     ": the scene has no FadeOverlay; the hero respawns without a fade");
    }

    SpawnEffect* spawn = sceneObject().GetComponentInChildren<SpawnEffect>(true);
    if (spawn) spawn->SetEnabled(true);
    if (const Checkpoint* checkpoint = m_CurrentCheckpoint.get()) {
        const Transform& at = checkpoint->transform();
        // The jump to the checkpoint happens after the fade-out, so with a fader present the
        // player does not see it.
        transform().SetPositionAndRotation(at.position(), at.rotation());
    } else {
        // The routine carries on after this, and the hero comes back where it died.
        Log::Error(
            "There is no Checkpoint set, there should always be a checkpoint set. Did you add a checkpoint "
            "at the "
            "spawn?");
    }
    if (m_Animator) m_Animator->SetTrigger(kHashRespawn);
    // Started after the move, so the effect begins with the hero already at the checkpoint.
    if (spawn) spawn->StartEffect();

    if (const Ref<FadeOverlay> fadeIn = FadeOverlay::Instance()) co_await fadeIn->FadeSceneIn();
    // Comes last, after the wait for the fade-in, so the hero's damage state is not restored
    // before then. Without a fader it follows at once.
    if (DamageReceiver* receiver = m_Damageable.get()) receiver->ResetDamage();
}

}  // namespace hw
