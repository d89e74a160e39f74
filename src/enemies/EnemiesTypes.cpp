/*
 * Makes the enemy classes known by name to two registries. Components go into the registry passed
 * by the caller, each with its base class, and state machine behaviours go into the global
 * StateBehaviourRegistry. A new enemy type needs both its header included above and a line in the
 * matching half of the function.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/AIBehaviour.h"
#include "enemies/AI_Health.h"
#include "enemies/AddForce.h"
#include "enemies/CannonArcAimer.h"
#include "enemies/Cannon_Shooter.h"
#include "enemies/AtomicAttackHandler.h"
#include "enemies/Atomic_Fight_Tutorial.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/ChomperSMBAttack.h"
#include "enemies/ChomperSMBFall.h"
#include "enemies/ChomperSMBHit.h"
#include "enemies/ChomperSMBIdle.h"
#include "enemies/ChomperSMBPursuit.h"
#include "enemies/ChomperSMBReturn.h"
#include "enemies/ChomperSMBSpotted.h"
#include "enemies/DemoMotor.h"
#include "enemies/DemoTrigger.h"
#include "enemies/DroidDestroyer.h"
#include "enemies/DroidHealth.h"
#include "enemies/DroidMeleeReceiver.h"
#include "enemies/DroidReturnController.h"
#include "enemies/EffectEvents.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyControllerStateSetterSMB.h"
#include "enemies/Explosion.h"
#include "enemies/FootStepEffect.h"
#include "enemies/GrenadierBehaviour.h"
#include "enemies/GrenadierGrenade.h"
#include "enemies/GrenadierSMBIdle.h"
#include "enemies/GrenadierSMBPursuit.h"
#include "enemies/GrenadierSMBRangeAttack.h"
#include "enemies/GrenadierSMBShield.h"
#include "enemies/GrenadierShield.h"
#include "enemies/GunnerLightning.h"
#include "enemies/HealthUI.h"
#include "enemies/HoverAttackMoveController.h"
#include "enemies/PEDestoryTimed.h"
#include "enemies/ParticleSystemController.h"
#include "enemies/Player_Projectile.h"
#include "enemies/ProjectileArc.h"
#include "enemies/RangeWeapon.h"
#include "enemies/ReplaceWithRagdoll.h"
#include "enemies/Spit.h"
#include "enemies/ProjectileTargetable.h"
#include "enemies/ReplaceWithRagdoll.h"
#include "enemies/StaticAttackController.h"
#include "enemies/SpitterBehaviour.h"
#include "enemies/SpitterSMBCooldown.h"
#include "enemies/SpitterSMBFleeing.h"
#include "enemies/SpitterSMBHit.h"
#include "enemies/SpitterSMBIdle.h"
#include "enemies/SpitterSMBShoot.h"
#include "enemies/SpitterSMBSpotted.h"
#include "enemies/Stun.h"
#include "enemies/WheelerAttackMoveController.h"
#include "enemies/WheelerMovementMotor.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

// The parameter covers only the components. The behaviours go to the global registry whichever
// registry is passed in, so a call with a separate one still changes global state.
void RegisterEnemiesTypes(TypeRegistry& registry) {
    // The names are plain strings written apart from the class, so renaming a class does not
    // rename its entry. Whatever looks a type up by string has to use exactly the text given here.
    registry.Register<EnemyController, Component>("EnemyController");
    registry.Register<ChomperBehavior, Component>("ChomperBehavior");
    registry.Register<HealthUI, Component>("HealthUI");
    registry.Register<AI_Health, Component>("AI_Health");
    registry.Register<Stun, Component>("Stun");
    // EffectEvents also implements EffectEventPlayer, but only its component base is named in the
    // registration.
    registry.Register<EffectEvents, Component>("EffectEvents");
    registry.Register<ReplaceWithRagdoll, Component>("ReplaceWithRagdoll");
    registry.Register<FootStepEffect, Component>("FootStepEffect");
    registry.Register<ParticleSystemController, Component>("ParticleSystemController");
    registry.Register<PEDestoryTimed, Component>("PEDestoryTimed");
    // Listed ahead of the four controllers further down that name AIBehaviour as their base. Keep
    // a base above its derived types when adding entries, as this list does.
    registry.Register<AIBehaviour, Component>("AIBehaviour");
    // The second type argument is the direct base, here HealthComponent and not Component. That
    // base has no entry in this function.
    registry.Register<DroidHealth, HealthComponent>("DroidHealth");
    // DroidHealth::OnDeath looks for this type on the instantiated debris, so a debris template
    // has to carry it on its root object for the burn-away to run.
    registry.Register<DroidDestroyer, Component>("DroidDestroyer");
    registry.Register<Explosion, Component>("Explosion");
    registry.Register<GrenadierShield, Component>("GrenadierShield");
    registry.Register<GunnerLightning, Component>("GunnerLightning");
    registry.Register<Cannon_Shooter, Component>("Cannon_Shooter");
    registry.Register<ProjectileArc, Component>("ProjectileArc");
    registry.Register<CannonArcAimer, Component>("CannonArcAimer");
    registry.Register<AddForce, Component>("AddForce");
    registry.Register<GrenadierBehaviour, Component>("GrenadierBehaviour");
    registry.Register<SpitterBehaviour, Component>("SpitterBehaviour");
    registry.Register<AtomicAttackHandler, Component>("AtomicAttackHandler");
    registry.Register<Atomic_Fight_Tutorial, Component>("Atomic_Fight_Tutorial");
    registry.Register<GrenadierGrenade, Component>("GrenadierGrenade");
    // Spit names GrenadierGrenade as its base, which is registered on the line before.
    registry.Register<Spit, GrenadierGrenade>("Spit");
    registry.Register<RangeWeapon, Component>("RangeWeapon");
    registry.Register<Player_Projectile, Component>("Player_Projectile");
    // These four name AIBehaviour as their base, not Component, which keeps the intermediate class
    // visible to the registry.
    registry.Register<WheelerAttackMoveController, AIBehaviour>("WheelerAttackMoveController");
    registry.Register<HoverAttackMoveController, AIBehaviour>("HoverAttackMoveController");
    registry.Register<StaticAttackController, AIBehaviour>("StaticAttackController");
    registry.Register<DroidReturnController, AIBehaviour>("DroidReturnController");
    // The two motors and the projectile below extend FreeMovementMotor, MovementMotor and
    // DroidProjectile, none of which this function registers.
    registry.Register<WheelerMovementMotor, FreeMovementMotor>("WheelerMovementMotor");
    registry.Register<DemoMotor, MovementMotor>("DemoMotor");
    registry.Register<ProjectileTargetable, DroidProjectile>("ProjectileTargetable");
    registry.Register<DemoTrigger, Component>("DemoTrigger");
    // As with EffectEvents, the second base, MessageReceiver, is left out of the registration.
    registry.Register<DroidMeleeReceiver, Component>("DroidMeleeReceiver");
    // From here on the entries have no base type argument, and they describe behaviours attached
    // to animation states, not components on scene objects.
    StateBehaviourRegistry& behaviours = StateBehaviourRegistry::Global();
    behaviours.Register<ChomperSMBIdle>("ChomperSMBIdle");
    behaviours.Register<ChomperSMBSpotted>("ChomperSMBSpotted");
    behaviours.Register<ChomperSMBPursuit>("ChomperSMBPursuit");
    behaviours.Register<ChomperSMBAttack>("ChomperSMBAttack");
    behaviours.Register<ChomperSMBReturn>("ChomperSMBReturn");
    behaviours.Register<ChomperSMBHit>("ChomperSMBHit");
    behaviours.Register<ChomperSMBFall>("ChomperSMBFall");
    // The behaviours are grouped by creature, with a shared name prefix for each group.
    behaviours.Register<GrenadierSMBIdle>("GrenadierSMBIdle");
    behaviours.Register<GrenadierSMBPursuit>("GrenadierSMBPursuit");
    behaviours.Register<GrenadierSMBRangeAttack>("GrenadierSMBRangeAttack");
    behaviours.Register<GrenadierSMBShield>("GrenadierSMBShield");
    behaviours.Register<SpitterSMBIdle>("SpitterSMBIdle");
    behaviours.Register<SpitterSMBSpotted>("SpitterSMBSpotted");
    behaviours.Register<SpitterSMBShoot>("SpitterSMBShoot");
    behaviours.Register<SpitterSMBCooldown>("SpitterSMBCooldown");
    behaviours.Register<SpitterSMBFleeing>("SpitterSMBFleeing");
    behaviours.Register<SpitterSMBHit>("SpitterSMBHit");
    // Stands apart from the creature groups: its name ties it to EnemyController.
    behaviours.Register<EnemyControllerStateSetterSMB>("EnemyControllerStateSetterSMB");
}

}  // namespace hw
