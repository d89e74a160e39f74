#pragma once
#include <memory>
#include <vector>

#include "platform/animation/StateInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageMessage.h"
#include "platform/kit/KitHero.h"
#include "platform/kit/MessageReceiver.h"
#include "platform/math/Math.h"
#include "player/PlayerInput.h"

namespace hw {

class Camera;
class CharacterCapsule;
class Checkpoint;
class DamageReceiver;
class Material;
class MeleeWeapon;
class RandomAudioPlayer;
class Renderer;
class StateMachine;
class WeaponTrail;

/// The hero's controller, beside its PlayerInput, state machine, character capsule and damage
/// receiver. Each physics step it turns the sampled input into a forward speed, a vertical speed and a
/// facing turned toward the stick relative to the camera's yaw, drives the state machine's parameters
/// and plays the hero's sounds; the state machine's root motion then moves the capsule (projected
/// onto the ground while grounded; airborne, the controller's own speeds). It also runs the staff's
/// equip and swing, takes the hero's damage messages, dies and respawns at the last checkpoint.
class PlayerController final : public Component,
                               public PlayerInput::GroundReport,
                               public MessageReceiver,
                               public KitHero {
public:
    static constexpr float kGroundAcceleration = 20.0f;
    static constexpr float kGroundDeceleration = 25.0f;
    /// Grounded, the capsule is pressed down at this share of gravity, so it keeps to slopes.
    static constexpr float kStickingGravityProportion = 0.3f;
    /// Deceleration of a rise once the jump button is let go.
    static constexpr float kJumpAbortSpeed = 10.0f;
    static constexpr float kAirborneTurnSpeedProportion = 5.4f;
    static constexpr float kInverseOneEighty = 1.0f / 180.0f;
    static constexpr float k_GroundedRayDistance = 1.0f;
    /// Above this the "FootFall" curve says a foot is down.
    static constexpr float kFootFallThreshold = 0.01f;
    /// Below this forward speed footsteps and landings come from bank 0 (walking), else bank 1.
    static constexpr float kRunningSoundSpeed = 4.0f;
    static constexpr float kTrailFadeTime = 1.0f;

    // Tuning.
    float maxForwardSpeed = 8.0f;
    float gravity = 20.0f;
    float jumpSpeed = 10.0f;
    /// Degrees per second at full forward speed, and standing.
    float minTurnSpeed = 400.0f;
    float maxTurnSpeed = 1200.0f;
    /// Seconds without input before the idle variation.
    float idleTimeout = 5.0f;
    bool canAttack = false;

    /// The staff: its object is active exactly while a combo state is current or next.
    Ref<MeleeWeapon> meleeWeapon;
    // Sound banks; each may be absent.
    Ref<RandomAudioPlayer> footstepPlayer;
    Ref<RandomAudioPlayer> hurtAudioPlayer;
    Ref<RandomAudioPlayer> landingPlayer;
    Ref<RandomAudioPlayer> emoteLandingPlayer;
    Ref<RandomAudioPlayer> emoteDeathPlayer;
    Ref<RandomAudioPlayer> emoteAttackPlayer;
    Ref<RandomAudioPlayer> emoteJumpPlayer;

    /// The hero's controller, set at creation (the newest one wins).
    static Ref<PlayerController> instance() { return s_Instance; }

    /// The capsule touched ground in its last move (a jump clears it at once).
    bool m_IsGrounded = true;
    /// The displacement of the last move.
    Vec3 movement{0.0f};

    bool IsMoveInput() const;
    void Start_Pushing(bool isActive);
    void SetCanAttack(bool value) { canAttack = value; }
    /// From death until the respawn animation has finished.
    bool respawning() const { return m_Respawning; }

    // Combat.
    /// A combo state is current or next on layer 0.
    bool IsWeaponEquiped() const;
    void EquipMeleeWeapon(bool equip);
    /// Events of the combo clips: open the staff's damage window (`throwing` non-zero for a throwing
    /// hit) with the trail drawing; close it, the trail fading out over a second; fade the trail.
    void MeleeAttackStart(int throwing);
    void MeleeAttackEnd();
    void Stop_Trail();
    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override;
    void Damaged(DamageMessage damageMessage);
    void Die(DamageMessage damageMessage) override;
    /// Starts the respawn routine unless it is already running.
    void Respawn() override;
    /// The event at the end of the respawn animation: alive and vulnerable again.
    void RespawnFinished();
    void SetCheckpoint(Checkpoint* checkpoint) override;
    Checkpoint* currentCheckpoint() const;

    // Read-outs for tests and dumps.
    float forwardSpeed() const { return m_ForwardSpeed; }
    float desiredForwardSpeed() const { return m_DesiredForwardSpeed; }
    float verticalSpeed() const { return m_VerticalSpeed; }
    float angleDiff() const { return m_AngleDiff; }
    bool inCombo() const { return m_InCombo; }
    float idleTimer() const { return m_IdleTimer; }
    const std::shared_ptr<Material>& walkingSurface() const { return m_CurrentWalkingSurface; }

    bool isGrounded() const override { return m_IsGrounded; }

    static void Describe(TypeBuilder<PlayerController>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;
    void OnRootMotion() override;

private:
    /// IsWeaponEquiped for callers by name (operations reached by name are not const).
    bool IsWeaponEquipedOp() { return IsWeaponEquiped(); }
    bool Ready() const;
    void CacheAnimatorState();
    void UpdateInputBlocking();
    void UpdateAttackTrigger();
    void CalculateForwardMovement(Vec2 moveInput);
    void CalculateVerticalMovement();
    void SetTargetRotation(Vec2 moveInput);
    bool IsOrientationUpdated() const;
    void UpdateOrientation(Vec2 moveInput);
    void PlayAudio();
    void TimeoutToIdle();
    /// Footsteps and landings: the bank for the current speed, for the surface underfoot.
    void PlaySurfaceSound(RandomAudioPlayer& player);
    bool BecameState(int stateId) const;
    Vec3 CameraForward() const;
    Routine RespawnRoutine();

    Ref<PlayerInput> m_Input;
    Ref<CharacterCapsule> m_CharCtrl;
    Ref<StateMachine> m_Animator;
    Ref<DamageReceiver> m_Damageable;
    Ref<WeaponTrail> Weapon_Trail;
    Ref<Camera> m_Camera;  // the camera whose yaw steers the hero: the first active one at activation
    std::vector<Ref<Renderer>> m_Renderers;
    Ref<Checkpoint> m_CurrentCheckpoint;

    StateInfo m_CurrentStateInfo, m_NextStateInfo;
    bool m_IsAnimatorTransitioning = false;
    StateInfo m_PreviousCurrentStateInfo, m_PreviousNextStateInfo;
    bool m_PreviousIsAnimatorTransitioning = false;
    bool m_PreviouslyGrounded = true;
    bool m_ReadyToJump = false;
    float m_DesiredForwardSpeed = 0.0f;
    float m_ForwardSpeed = 0.0f;
    float m_VerticalSpeed = 0.0f;
    std::shared_ptr<Material> m_CurrentWalkingSurface;
    Quat m_TargetRotation = QuatIdentity();
    float m_AngleDiff = 0.0f;
    bool m_InCombo = false;
    float m_IdleTimer = 0.0f;
    bool m_Respawning = false;
    RoutineHandle m_RespawnRoutine;

    static Ref<PlayerController> s_Instance;
};

}  // namespace hw
