#pragma once
#include <memory>
#include <vector>

#include "platform/droids/HealthInterface.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Material;
class Renderer;
class StateMachine;

/// A droid's hit points. Blows arrive through OnDamage (the health interface); the default OnDamage
/// takes them straight to TakeDamage. Derived components (the game's droid health) override OnDamage
/// to filter or react, and OnDeath to replace the droid with its remains.
///
/// A taken blow also restarts the damage flash: for `damageEffectTime` seconds the float property
/// `damageEffectProperty` of the droid's renderers' own materials falls from 1 to 0, so the shaders
/// that know it light the droid up.
class HealthComponent : public Component, public HealthInterface {
public:
    float maxHealth = 100.0f;
    float health = 100.0f;
    bool invincible = false;
    bool dead = false;
    /// The droid's state machine for the hurt animation; found on the object or below when unset.
    Ref<StateMachine> animator;
    std::string damageEffectProperty = "_DamageFlash";
    float damageEffectTime = 0.2f;

    void OnDamage(const DamageInfo& damage) override;
    /// In order: ignored while invincible or dead or for an amount of 0 or less; health falls by the
    /// amount; the animator (if any) gets "damageDirX"/"damageDirY" (x and z of the blow's direction
    /// in the droid's frame) and the "damage" trigger; the damage flash restarts; at 0 or below the
    /// component is dead, health is 0, it disables itself and OnDeath runs (once).
    void TakeDamage(const DamageInfo& damage);
    /// Called once, when health reaches 0. The base does nothing.
    virtual void OnDeath() {}
    /// Full health, alive, enabled again.
    void ResetHealth();

    /// Seconds left of the damage flash (0 when none runs).
    float damageEffectLeft() const { return m_EffectLeft; }

    static void Describe(TypeBuilder<HealthComponent>& type);
    void OnFrame() override;

protected:
    StateMachine* Animator();

private:
    void RestartDamageEffect();
    void WriteDamageEffect(float value);

    std::vector<Ref<Renderer>> m_Renderers;  // taken at the first blow
    bool m_RenderersTaken = false;
    bool m_AnimatorLooked = false;
    float m_EffectLeft = 0.0f;
    int m_EffectId = 0;
};

}  // namespace hw
