#pragma once
#include "platform/droids/MovementMotor.h"

namespace hw {

class DroidBrain;
class StateMachine;

/// Drives a rigid body along the movement direction each physics step: the velocity is pulled
/// towards movementDirection × walkingSpeed at `walkingSnappyness` per second (mass ignored), and
/// the body turns about world up towards the facing direction, closing the angle over about
/// `turningSmoothing` seconds. A body that uses gravity keeps its vertical speed to the simulation
/// (it walks); one without gravity is driven in all three axes (it hovers). While the brain is set
/// and not ready the body is braked to a stop and does not turn.
class FreeMovementMotor : public MovementMotor {
public:
    float walkingSpeed = 5.0f;
    float walkingSnappyness = 50.0f;
    float turningSmoothing = 0.3f;
    /// Found on the body's object or below when unset.
    Ref<StateMachine> animator;
    /// Found among the body's object and its descendants when unset.
    Ref<DroidBrain> brain;

    StateMachine* Animator();
    DroidBrain* Brain();

    static void Describe(TypeBuilder<FreeMovementMotor>& type);
    void OnPhysicsStep() override;

private:
    bool m_AnimatorLooked = false;
    bool m_BrainLooked = false;
};

}  // namespace hw
