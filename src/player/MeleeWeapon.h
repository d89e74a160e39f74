#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageMessage.h"
#include "player/AttackPoint.h"

namespace hw {

class Collider;
class ParticleEffect;
class RandomAudioPlayer;
class SceneObject;
class Template;

/// Turns a swing into hits: between BeginAttack and EndAttack, every physics step sweeps a sphere
/// along each attack point's path since the previous step and applies one damage message to each
/// damage receiver it touches on `targetLayers`. The wielder's own receiver is never hit. A struck
/// acid blob (tag "Projectile", any component with a parameterless "Counter_Attack" operation) is
/// turned back once per blob (by the blob's own run-time "counter" mark when it shows one) before the damage test. The hero's staff and the chomper's bite use it.
class MeleeWeapon final : public Component {
public:
    static constexpr int PARTICLE_COUNT = 10;
    /// Contacts one sweep reports; the buffer is shared by every melee weapon.
    static constexpr int kSweepBufferSize = 32;
    /// Below this movement (metres) since the previous step a point sweeps kIdleSweep along world
    /// forward, so a target touching it is still found.
    static constexpr float kMinimumMovement = 0.001f;
    static constexpr float kIdleSweep = 0.0001f;

    int damage = 1;
    /// The hit spark; without one no sparks are shown.
    std::shared_ptr<Template> hitParticleTemplate;
    LayerMask targetLayers;
    std::vector<AttackPoint> attackPoints;
    /// Hit sounds chosen by the struck surface's material; may be absent.
    Ref<RandomAudioPlayer> hitAudio;
    /// The swing sound; may be absent.
    Ref<RandomAudioPlayer> attackAudio;

    /// The wielder, whose own damage receiver the weapon never hits; set by the wielder at creation.
    void SetOwner(SceneObject* owner);
    /// Opens the damage window; the first step sweeps only the movement after this call.
    void BeginAttack(bool thowingAttack);
    void EndAttack();
    bool throwingHit() const { return m_IsThrowingHit; }
    void SetThrowingHit(bool value) { m_IsThrowingHit = value; }
    /// The weapon's damage message as a hit would send it now.
    DamageMessage Message();
    /// The strike test for one collider the sweep of `pts` touched: true when it reached a damage
    /// receiver (the owner's included, which is left untouched).
    bool CheckDamage(Collider* other, const AttackPoint& pts);

    bool inAttack() const { return m_InAttack; }
    const Ref<SceneObject>& owner() const { return m_Owner; }
    /// The spark pool, filled at creation when there is a template.
    const std::array<Ref<ParticleEffect>, PARTICLE_COUNT>& sparks() const { return m_ParticlesPool; }
    int currentParticle() const { return m_CurrentParticle; }

    static void Describe(TypeBuilder<MeleeWeapon>& type);

    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    void Sweep(std::size_t index);
    void CounterAttack(SceneObject& blob);
    void PlayHitSound(SceneObject& struck);
    void ShowSpark(const AttackPoint& pts);
    Vec3 DamageSource() const;

    Ref<SceneObject> m_Owner;
    std::vector<Vec3> m_PreviousPos;
    Vec3 m_Direction{0.0f};  // carried in every message; nothing changes it
    bool m_IsThrowingHit = false;
    bool m_InAttack = false;
    std::array<Ref<ParticleEffect>, PARTICLE_COUNT> m_ParticlesPool;
    int m_CurrentParticle = 0;
    DamageMessage m_data;
};

}  // namespace hw
