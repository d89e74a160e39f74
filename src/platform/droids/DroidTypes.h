#pragma once

namespace hw {

class TypeRegistry;

/// Registers the droid behaviour package: brain, sight, motors, weapon, projectile, health.
void RegisterDroidTypes(TypeRegistry& registry);

}  // namespace hw
