/*
 * Registers joints with the world's JointSet while they are active and builds the Bullet
 * constraint for each kind. Activation only lists the joint; JointSet calls Build later, before a
 * step at which the bodies are in the world.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/SceneObject.h"
#include "platform/physics/JointSet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {

Joint::Joint() = default;

// Leaving the set takes the constraint out of the Bullet world before m_Constraint would free it,
// and leaves no pointer to this joint in the list.
Joint::~Joint() {
    if (m_Set) m_Set->Remove(*this);
}

void Joint::Describe(TypeBuilder<Joint>& type) {
    type.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("breakForce", &Joint::breakForce)
        .Field("enableCollision", &Joint::enableCollision)
        .Field("onBreak", &Joint::onBreak);
    type.State("holding", [](const Joint& j) { return j.holding(); });
    type.State("broken", [](const Joint& j) { return j.broken(); });
}

RigidBody* Joint::body() const {
    return sceneObject().GetComponent<RigidBody>();
}

void Joint::OnActivate() {
    if (!m_Set && !m_Broken) PhysicsWorld::Current().joints().Add(*this);
}

void Joint::OnDeactivate() {
    if (m_Set) m_Set->Remove(*this);
}

std::unique_ptr<btTypedConstraint> FixedJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) {
    return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

void HingeJoint::Describe(TypeBuilder<HingeJoint>& type) {
    type.Field("useLimits", &HingeJoint::useLimits)
        .Field("minAngle", &HingeJoint::minAngle)
        .Field("maxAngle", &HingeJoint::maxAngle);
    type.State("angle", [](const HingeJoint& j) { return j.angle(); });
}

float HingeJoint::angle() const {
    // The downcast holds because HingeJoint::Build makes nothing but a btHingeConstraint.
    const auto* hinge = static_cast<const btHingeConstraint*>(constraint());
    if (!hinge) return 0.0f;
    return const_cast<btHingeConstraint*>(hinge)->getHingeAngle() / kDeg2Rad;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) {
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    // Bullet takes radians, so -90 degrees becomes about -1.57. Limits are read as the constraint
    // is built; changing the fields does not alter one already made.
    if (useLimits) hinge->setLimit(minAngle * kDeg2Rad, maxAngle * kDeg2Rad);
    return hinge;
}

}  // namespace hw
