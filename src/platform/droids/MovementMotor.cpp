/*
 * Publishes the steering inputs to the type registry and finds the rigid body for derived motors.
 */
#include "platform/droids/MovementMotor.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace hw {

void MovementMotor::Describe(TypeBuilder<MovementMotor>& type) {
    type.Field("movementDirection", &MovementMotor::movementDirection)
        .Field("facingDirection", &MovementMotor::facingDirection)
        .Field("rigidbody", &MovementMotor::rigidbody);
}

void MovementMotor::OnCreate() {
    body();
}

RigidBody* MovementMotor::body() {
    // Searched again whenever the handle is empty, so a body added later is still found.
    if (!rigidbody) rigidbody = sceneObject().GetComponentInParent<RigidBody>();
    return rigidbody.get();
}

}  // namespace hw
