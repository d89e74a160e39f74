#pragma once
#include "platform/droids/FreeMovementMotor.h"

namespace hw {

/// The wheeled droid's motor: the free motor drives the body, and this one rolls the two wheels to
/// match what the body did since the last update (forward travel, and turning on the spot, which
/// spins the wheels in opposite directions) and feeds the droid's state machine its "horizontal"
/// (yaw rate) and "vertical" (speed) parameters. While the brain is not ready nothing is updated, so
/// the first update after waking rolls the wheels by everything the body did meanwhile.
class WheelerMovementMotor final : public FreeMovementMotor {
public:
    float horizontalAxisScale = 0.15f;
    float verticalAxisScale = 0.33f;
    Ref<Transform> rightWheel;
    Ref<Transform> leftWheel;
    /// Degrees of wheel spin per metre of forward travel.
    float wheelMoveSpeed = 1.0f;
    /// Degrees of wheel spin per degree of body yaw.
    float wheelTurnSpeed = 1.0f;
    Vec3 oldPosition{0.0f};
    /// Body yaw in degrees at the last update, as the Euler angles give it ([0, 360)): the change is
    /// taken as it is, so crossing 0 counts as a turn of nearly a full circle the other way.
    float oldAngle = 0.0f;

    WheelerMovementMotor();

    static void Describe(TypeBuilder<WheelerMovementMotor>& type);
    void OnStart() override;
    void OnFrame() override;

private:
    Transform& Body();
};

}  // namespace hw
