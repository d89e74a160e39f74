/*
 * Registers the collider, rigid body and joint component classes with the type registry under
 * their names.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace hw {

// A derived type names its base as the second template argument, and each base is registered ahead
// of the types that name it. A new collider or joint type follows the same pattern.
void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Collider>("Collider");
    registry.Register<BoxCollider, Collider>("BoxCollider");
    registry.Register<SphereCollider, Collider>("SphereCollider");
    registry.Register<CapsuleCollider, Collider>("CapsuleCollider");
    registry.Register<MeshCollider, Collider>("MeshCollider");
    registry.Register<CharacterCapsule, Collider>("CharacterCapsule");
    registry.Register<RigidBody>("RigidBody");
    registry.Register<Joint>("Joint");
    registry.Register<FixedJoint, Joint>("FixedJoint");
    registry.Register<HingeJoint, Joint>("HingeJoint");
}

}  // namespace hw
