/*
 * Reaches a hit's body and transform through its collider, and gives null for both when no
 * collider is set.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace hw {

RigidBody* RaycastHit::rigidBody() const {
    return collider ? collider->attachedRigidBody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace hw
