#pragma once

namespace hw {

class TypeRegistry;

/// Registers the physics components: colliders, rigid bodies and the character capsule.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace hw
