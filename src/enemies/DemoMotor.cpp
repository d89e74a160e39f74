/*
 * Turns the gap between wanted and current velocity into an acceleration.
 */
#include "enemies/DemoMotor.h"

#include "platform/physics/RigidBody.h"

namespace hw {

void DemoMotor::Describe(TypeBuilder<DemoMotor>& type) {
    type.Field("walkingSpeed", &DemoMotor::walkingSpeed).Field("walkingSnappyness", &DemoMotor::walkingSnappyness);
}

void DemoMotor::OnPhysicsStep() {
    RigidBody* rb = body();
    if (!rb) return;
    // With speed 5, snappyness 50 and 3 units per second already along the direction, the gap of 2
    // gives an acceleration of 100.
    Vec3 change = movementDirection * walkingSpeed - rb->velocity;
    if (rb->useGravity) change.y = 0.0f;
    rb->AddForce(change * walkingSnappyness, ForceMode::Acceleration);
}

}  // namespace hw
