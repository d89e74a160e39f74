/*
 * Collects the state machine, collider and rigid body found on its own scene object, keeping them
 * as plain component references.
 */
#include "levelflow/cutscene/TimelineHandler.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace hw {

void TimelineHandler::OnCreate() {
    // Looked up once at creation; a component added to the object later is not picked up.
    m_Animator = Ref<Component>(sceneObject().GetComponent<StateMachine>());
    m_Collider = Ref<Component>(sceneObject().GetComponent<Collider>());
    m_Rigidbody = Ref<Component>(sceneObject().GetComponent<RigidBody>());
}

void TimelineHandler::Describe(TypeBuilder<TimelineHandler>& type) {
    type.Op("IsTimeLine", &TimelineHandler::IsTimeLine);
    type.State("hasAnimator", [](const TimelineHandler& h) { return static_cast<bool>(h.m_Animator); });
}

}  // namespace hw
