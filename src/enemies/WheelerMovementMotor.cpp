/*
 * Turns the body's frame-to-frame change of position and yaw into wheel spin and animation
 * parameters. OnStart records the starting pose, OnFrame measures against it, rotates both wheels
 * and stores the new pose for the next frame. Both methods read the pose through Body(), so the
 * differences come from one transform.
 */
#include "enemies/WheelerMovementMotor.h"

#include "platform/animation/StateMachine.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr int kHorizontal = StateMachine::Hash("horizontal");
constexpr int kVertical = StateMachine::Hash("vertical");
}  // namespace

WheelerMovementMotor::WheelerMovementMotor() {
    walkingSpeed = 5.0f;
    walkingSnappyness = 50.0f;
    turningSmoothing = 0.3f;
}

void WheelerMovementMotor::Describe(TypeBuilder<WheelerMovementMotor>& type) {
    type.Field("horizontalAxisScale", &WheelerMovementMotor::horizontalAxisScale)
        .Field("verticalAxisScale", &WheelerMovementMotor::verticalAxisScale)
        .Field("rightWheel", &WheelerMovementMotor::rightWheel)
        .Field("leftWheel", &WheelerMovementMotor::leftWheel)
        .Field("wheelMoveSpeed", &WheelerMovementMotor::wheelMoveSpeed)
        .Field("wheelTurnSpeed", &WheelerMovementMotor::wheelTurnSpeed)
        .Field("oldPosition", &WheelerMovementMotor::oldPosition)
        .Field("oldAngle", &WheelerMovementMotor::oldAngle);
}

// Prefers the rigid body's transform and falls back to the component's own when there is no rigid
// body.
Transform& WheelerMovementMotor::Body() {
    RigidBody* rb = body();
    return rb ? rb->transform() : transform();
}

void WheelerMovementMotor::OnStart() {
    const Transform& b = Body();
    oldPosition = b.position();
    oldAngle = b.eulerAngles().y;
}

void WheelerMovementMotor::OnFrame() {
    DroidBrain* b = Brain();
    if (!b || !b->IsReady()) return;
    const Transform& bodyTransform = Body();
    const Vec3 position = bodyTransform.position();
    const Vec3 forward = bodyTransform.forward();
    const float yaw = bodyTransform.eulerAngles().y;

    // Only the part of the movement along forward counts, so sideways sliding adds no roll.
    // Magnitude drops the direction, so the angle test restores it: 0.5 m backwards at
    // wheelMoveSpeed 2 gives a roll of -1.
    const Vec3 travel = Project(position - oldPosition, forward);
    const float sign = Angle(travel, forward) > 90.0f ? -1.0f : 1.0f;
    const float roll = sign * Magnitude(travel) * wheelMoveSpeed;
    const float yawChange = yaw - oldAngle;
    // With roll 5, yawChange 2 and wheelTurnSpeed 1, the right wheel turns 3 degrees and the left
    // 7.
    if (Transform* right = rightWheel.get()) right->Rotate(Vec3(roll - yawChange * wheelTurnSpeed, 0.0f, 0.0f));
    if (Transform* left = leftWheel.get()) left->Rotate(Vec3(roll + yawChange * wheelTurnSpeed, 0.0f, 0.0f));
    oldAngle = yaw;
    oldPosition = position;

    StateMachine* machine = Animator();
    RigidBody* rb = body();
    if (machine && rb) {
        machine->SetFloat(kHorizontal, rb->angularVelocity.y * horizontalAxisScale);
        machine->SetFloat(kVertical, Magnitude(rb->velocity) * verticalAxisScale);
    }
}

}  // namespace hw
