/*
 * Steers a rigid body in the physics step: an acceleration closes the gap between the present and
 * the wanted velocity, while the turn about world up is written straight into the angular
 * velocity. The body comes from the base class and readiness from the brain, both through lookups
 * that keep what they find in handles. The state machine lookup is offered as well, but the step
 * does not use it.
 */
#include "platform/droids/FreeMovementMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/StateMachine.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr float kTiny = 1e-5f;
}

void FreeMovementMotor::Describe(TypeBuilder<FreeMovementMotor>& type) {
    type.Field("walkingSpeed", &FreeMovementMotor::walkingSpeed)
        .Field("walkingSnappyness", &FreeMovementMotor::walkingSnappyness)
        .Field("turningSmoothing", &FreeMovementMotor::turningSmoothing)
        .Field("animator", &FreeMovementMotor::animator)
        .Field("brain", &FreeMovementMotor::brain);
}

StateMachine* FreeMovementMotor::Animator() {
    if (!animator && !m_AnimatorLooked) {
        m_AnimatorLooked = true;
        const RigidBody* rb = body();
        const SceneObject& root = rb ? rb->sceneObject() : sceneObject();
        animator = root.GetComponentInChildren<StateMachine>(true);
    }
    return animator.get();
}

// The flag is set before the search, so a droid without a brain pays for one search and not one
// per step. A brain added after that has to be assigned to the field.
DroidBrain* FreeMovementMotor::Brain() {
    if (!brain && !m_BrainLooked) {
        m_BrainLooked = true;
        const RigidBody* rb = body();
        const SceneObject& root = rb ? rb->sceneObject() : sceneObject();
        brain = root.GetComponentInChildren<DroidBrain>(true);
        if (!brain) brain = sceneObject().GetComponentInParent<DroidBrain>();
    }
    return brain.get();
}

void FreeMovementMotor::OnPhysicsStep() {
    RigidBody* rb = body();
    if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic) return;
    const float dt = Time::deltaTime();
    if (!(dt > 0.0f)) return;
    DroidBrain* b = Brain();
    const bool ready = !b || b->IsReady();

    // A drive longer than 1 would let behaviours exceed the walking speed.
    const Vec3 drive = ready ? ClampMagnitude(movementDirection, 1.0f) : Vec3(0.0f);
    Vec3 change = drive * walkingSpeed - rb->velocity;
    if (rb->useGravity) change.y = 0.0f;
    // Pulling by more than the whole gap in one step would overshoot and, with long steps, grow
    // without bound; the rate is capped at one gap per step.
    const float rate = std::clamp(walkingSnappyness, 0.0f, 1.0f / dt);
    // With the default 50 and a step of 0.02 s the cap is also about 50, so one step closes the
    // whole gap; a step of 0.04 s lowers the rate to 25.
    rb->AddForce(change * rate, ForceMode::Acceleration);

    // Tilt about x and z stays with the simulation. The y spin starts at 0, so a body that is not
    // ready, or has no usable facing, stops turning.
    Vec3 spin = rb->angularVelocity;
    spin.y = 0.0f;
    if (ready) {
        const Vec3 facing(facingDirection.x, 0.0f, facingDirection.z);
        const Vec3 forward = rb->transform().forward();
        const Vec3 flatForward(forward.x, 0.0f, forward.z);
        if (SqrMagnitude(facing) > kTiny * kTiny && SqrMagnitude(flatForward) > kTiny * kTiny) {
            const float degrees = SignedAngle(flatForward, facing, Vec3Up());
            // A gap of 90 degrees at 0.3 s gives about 5.2 rad/s, and the rate falls as the angle
            // closes. Using dt as the floor keeps one step from turning past the goal.
            spin.y = degrees * kDeg2Rad / std::max(turningSmoothing, dt);
        }
    }
    rb->angularVelocity = spin;
}

}  // namespace hw
