/*
 * Enters the droid component types in the type registry, each under its class name and together
 * with its base type.
 */
#include "platform/droids/DroidTypes.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidProjectile.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/droids/FreeMovementMotor.h"
#include "platform/droids/HealthComponent.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterDroidTypes(TypeRegistry& registry) {
    registry.Register<DroidBrain, Component>("DroidBrain");
    registry.Register<DroidSight, Component>("DroidSight");
    registry.Register<MovementMotor, Component>("MovementMotor");
    // Names MovementMotor as the base, not Component, so the registry learns that this type is
    // also a motor, the type DroidBrain's motor reference holds.
    registry.Register<FreeMovementMotor, MovementMotor>("FreeMovementMotor");
    registry.Register<DroidWeapon, Component>("DroidWeapon");
    registry.Register<DroidProjectile, Component>("DroidProjectile");
    registry.Register<HealthComponent, Component>("HealthComponent");
}

}  // namespace hw
