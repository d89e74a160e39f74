#pragma once
#include "platform/droids/MovementMotor.h"

namespace hw {

/// The simplest droid motor, for test and showcase droids: every physics step pulls the rigid
/// body's velocity towards movementDirection × `walkingSpeed` at `walkingSnappyness` per second
/// (mass ignored). A body that uses gravity keeps its vertical speed to the simulation. It never
/// turns the body.
class DemoMotor final : public MovementMotor {
public:
    float walkingSpeed = 5.0f;
    float walkingSnappyness = 50.0f;

    static void Describe(TypeBuilder<DemoMotor>& type);
    void OnPhysicsStep() override;
};

}  // namespace hw
