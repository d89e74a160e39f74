/*
 * Takes blows off a count of hit points and shows each accepted one through the state machine and
 * a fading material value. A blow enters at OnDamage and passes through TakeDamage, which starts
 * the flash and calls OnDeath when the points run out. OnFrame then fades the flash, frame by
 * frame.
 */
#include "platform/droids/HealthComponent.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {
// Hashed at compile time, so a blow does no string work for these names.
constexpr int kDamageDirX = StateMachine::Hash("damageDirX");
constexpr int kDamageDirY = StateMachine::Hash("damageDirY");
constexpr int kDamage = StateMachine::Hash("damage");
}  // namespace

void HealthComponent::Describe(TypeBuilder<HealthComponent>& type) {
    type.Field("maxHealth", &HealthComponent::maxHealth)
        .Field("health", &HealthComponent::health)
        .Field("invincible", &HealthComponent::invincible)
        .Field("dead", &HealthComponent::dead)
        .Field("animator", &HealthComponent::animator)
        .Field("damageEffectProperty", &HealthComponent::damageEffectProperty)
        .Field("damageEffectTime", &HealthComponent::damageEffectTime);
    type.Op("ResetHealth", &HealthComponent::ResetHealth);
}

void HealthComponent::OnDamage(const DamageInfo& damage) {
    TakeDamage(damage);
}

void HealthComponent::TakeDamage(const DamageInfo& damage) {
    // `!(amount > 0)` also turns away a NaN amount, which would otherwise poison the hit points.
    if (invincible || dead || !(damage.amount > 0.0f)) return;
    health -= damage.amount;
    if (StateMachine* machine = Animator()) {
        const Vec3 local = transform().InverseTransformDirection(damage.direction);
        machine->SetFloat(kDamageDirX, local.x);
        machine->SetFloat(kDamageDirY, local.z);
        machine->SetTrigger(kDamage);
    }
    RestartDamageEffect();
    // The dead flag is set before anything else runs, so a blow dealt from inside OnDeath is
    // turned away above. From 100 points, two blows of 60 leave 40 and then -20, which is stored
    // as 0.
    if (health <= 0.0f) {
        dead = true;
        health = 0.0f;
        SetEnabled(false);
        OnDeath();
    }
}

void HealthComponent::ResetHealth() {
    // Points and flag are restored first, because SetEnabled can run the activation hook at once.
    health = maxHealth;
    dead = false;
    SetEnabled(true);
}

StateMachine* HealthComponent::Animator() {
    if (!animator && !m_AnimatorLooked) {
        m_AnimatorLooked = true;
        animator = sceneObject().GetComponentInChildren<StateMachine>();
    }
    return animator.get();
}

void HealthComponent::RestartDamageEffect() {
    if (!(damageEffectTime > 0.0f)) return;
    if (!m_RenderersTaken) {
        // Taken once, at the first blow: a droid's parts do not change while it lives.
        m_RenderersTaken = true;
        std::vector<Renderer*> found;
        sceneObject().GetComponentsInChildren<Renderer>(found);
        m_Renderers.reserve(found.size());
        for (Renderer* r : found) m_Renderers.emplace_back(r);
        // The property name is resolved here once; changing it after the first blow has no effect.
        m_EffectId = Material::PropertyToID(damageEffectProperty);
    }
    m_EffectLeft = damageEffectTime;
    WriteDamageEffect(1.0f);
}

void HealthComponent::WriteDamageEffect(float value) {
    // Handles are checked on each write, since a renderer may have been destroyed since the first
    // blow.
    for (const Ref<Renderer>& r : m_Renderers)
        if (Renderer* renderer = r.get())
            if (std::shared_ptr<Material> material = renderer->material()) material->SetFloat(m_EffectId, value);
}

void HealthComponent::OnFrame() {
    if (m_EffectLeft <= 0.0f) return;
    // At 0.2 s and frames of 0.05 s the values are about 0.75, 0.5 and 0.25; the clamp makes the
    // final write exactly 0.
    m_EffectLeft = std::max(0.0f, m_EffectLeft - Time::deltaTime());
    WriteDamageEffect(m_EffectLeft / damageEffectTime);
}

}  // namespace hw
