#pragma once
#include <vector>

#include "enemies/TargetScanner.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/MessageReceiver.h"

namespace hw {

class DamageReceiver;
class EnemyController;
class PlayerController;
class RandomAudioPlayer;
class RangeWeapon;
class SceneObject;
class Slider;
class StateMachine;

/// The spitter's brain (the boss is one too): keeps its distance, spits acid blobs at the hero
/// through its launcher, runs from a hero who comes too close and reacts to hits and death. The
/// state behaviours of its state machine call it while each state runs; clip events call the
/// shot, the fireballs and the steps; its damage receiver tells it of hits. The body is the
/// EnemyController among its children.
///
/// The launcher's follow camera is raised by `Hand_Projectile_On` before any blob exists; the brain
/// lowers it again on every path it owns that ends the wind-up without a shot (a hit, death,
/// leaving the shooting state), since no blob will ever hand the view back.
class SpitterBehaviour final : public Component, public MessageReceiver {
public:
    /// The launcher camera's priorities: raised over the gameplay camera, and handed back.
    static constexpr int kRaisedCameraPriority = 12;
    static constexpr int kLoweredCameraPriority = 10;

    TargetScanner playerScanner;
    float fleeingDistance = 3.0f;
    Ref<RangeWeapon> rangeWeapon;
    Ref<RandomAudioPlayer> attackAudio;
    Ref<RandomAudioPlayer> frontStepAudio;
    Ref<RandomAudioPlayer> backStepAudio;
    Ref<RandomAudioPlayer> hitAudio;
    Ref<RandomAudioPlayer> gruntAudio;
    Ref<RandomAudioPlayer> deathAudio;
    Ref<RandomAudioPlayer> spottedAudio;
    /// Authored only; nothing reads it.
    bool Use_CustomProjectile = false;
    /// 0: the fireball shown in the mouth; 1: the one shown in the hand.
    std::vector<Ref<SceneObject>> FireBalls;

    PlayerController* target() const;
    EnemyController* controller() const;
    bool fleeing() const { return m_Fleeing; }
    Vec3 rememberedTargetPosition() const { return m_RememberedTargetPosition; }
    DamageReceiver* healthReceiver() const;
    Slider* healthSlider() const;

    void FindTarget();
    void CheckNeedFleeing();
    void TriggerAttack();
    void RememberTargetPosition();
    void Shoot();
    void Mouth_Projectile_On();
    void Mouth_Projectile_Off();
    void Hand_Projectile_On();
    void Hand_Projectile_Off();
    void Stop_Projectile();
    void updateHealth();
    void PlayStep(int frontFoot);
    void Grunt();
    void Spotted();
    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override;
    void ApplyDamage(const DamageMessage& msg);
    void Death(const DamageMessage& msg);

    /// Called as the shooting state ends: a wind-up that raised the camera and fired nothing gives
    /// the view back.
    void EndWindUp();

    static void Describe(TypeBuilder<SpitterBehaviour>& type);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Face(Vec3 direction);
    void FaceAttacker(const DamageMessage& msg);
    void SetFireBall(std::size_t index, bool active);
    /// Lowers the launcher camera when this brain raised it and no shot has taken it over since.
    void LowerUnfiredCamera();

    static const int kHashVerticalHitDot, kHashHorizontalHitDot, kHashThrown, kHashHit, kHashAttack,
        kHashHaveTarget, kHashFleeing, kHashIdleState;

    Ref<PlayerController> m_Target;
    Ref<EnemyController> m_Controller;
    Ref<StateMachine> m_Animator;
    bool m_Fleeing = false;
    Vec3 m_RememberedTargetPosition{0.0f};
    Ref<DamageReceiver> health;
    Ref<Slider> health_Slider;
    /// `Hand_Projectile_On` raised the launcher camera and no `Shoot` has followed yet.
    bool m_CameraRaisedUnfired = false;
    EventHook::ListenerId m_ResetListener = 0;
    bool m_WarnedNoPlayer = false;  // a scene without a hero is told once, not once per shot
};

}  // namespace hw
