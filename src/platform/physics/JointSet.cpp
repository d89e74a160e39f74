/*
 * Keeps the list of registered joints and moves each between waiting and holding. BeforeStep
 * builds constraints for waiting joints through TryHold, and AfterStep finds those Bullet has
 * disabled, runs their hooks and destroys them. LetGo drops a constraint but keeps the joint
 * listed with its frames, so it can hold again in the same pose; Remove also takes it off the
 * list.
 */
#include "platform/physics/JointSet.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr float kTiny = 1e-6f;

/// A frame whose z axis is `axis` (unit), as Bullet's hinge expects.
btQuaternion AxisFrame(Vec3 axis) {
    const Vec3 unit = Normalized(axis);
    if (SqrMagnitude(unit) < kTiny) return btQuaternion::getIdentity();
    // Named variables, because shortestArcQuatNormalize2 normalises its arguments in place.
    btVector3 from(0, 0, 1);
    btVector3 to = ToBullet(unit);
    // For the axis (1, 0, 0) this is a quarter turn about y, which carries z onto x.
    return shortestArcQuatNormalize2(from, to);
}
}  // namespace

JointSet::JointSet(btDiscreteDynamicsWorld& world) : m_World(world) {
    m_Joints.reserve(32);
    m_Broken.reserve(8);
}

JointSet::~JointSet() {
    Clear();
}

void JointSet::Add(Joint& joint) {
    if (joint.m_Set) return;
    joint.m_Set = this;
    joint.m_Index = m_Joints.size();
    m_Joints.push_back(&joint);
}

// Fills the gap with the last joint, so removal takes constant time but changes the list's order;
// m_Index must follow the move. It also works when the joint is itself the last.
void JointSet::Remove(Joint& joint) {
    if (joint.m_Set != this) return;
    LetGo(joint);
    Joint* last = m_Joints.back();
    m_Joints[joint.m_Index] = last;
    last->m_Index = joint.m_Index;
    m_Joints.pop_back();
    joint.m_Set = nullptr;
}

void JointSet::Clear() {
    while (!m_Joints.empty()) Remove(*m_Joints.back());
}

std::size_t JointSet::holdingCount() const {
    std::size_t n = 0;
    for (const Joint* j : m_Joints)
        if (j->holding()) ++n;
    return n;
}

void JointSet::LetGo(Joint& joint) {
    if (!joint.m_Constraint) return;
    m_World.removeConstraint(joint.m_Constraint.get());
    joint.m_Constraint.reset();
    joint.m_A = nullptr;
    joint.m_B = nullptr;
}

// Has to run while m_Body still exists, since the constraints are found by its address and must
// leave the world before it does.
void JointSet::BodyLeaving(RigidBody& body) {
    const btRigidBody* leaving = body.m_Body.get();
    if (!leaving) return;
    for (Joint* j : m_Joints)
        if (j->m_Constraint && (j->m_A == leaving || j->m_B == leaving)) LetGo(*j);
}

void JointSet::TryHold(Joint& joint, float dt) {
    RigidBody* own = joint.body();
    if (!own) {
        if (!joint.m_WarnedNoBody)
            Log::Warning("Joint on " + joint.sceneObject().path() + ": no RigidBody on its object; it holds nothing",
                         &joint);
        joint.m_WarnedNoBody = true;
        return;
    }
    if (!own->m_Body || !own->m_InBulletWorld) return;
    btRigidBody* a = own->m_Body.get();
    btRigidBody* b = &btTypedConstraint::getFixedBody();
    btTransform placementB = btTransform::getIdentity();
    // An unset reference keeps the fixed world body chosen above, while one that was set but whose
    // body is gone returns without holding.
    if (joint.connectedBody.isSet()) {
        RigidBody* other = joint.connectedBody.get();
        if (!other || other == own || !other->m_Body || !other->m_InBulletWorld) return;
        b = other->m_Body.get();
        placementB = other->Placement();
    }
    if (!joint.m_FramesTaken) {
        // The pose at first hold is the one kept: the anchor in each body's frame, turned so the
        // frames' z axis is the joint axis.
        const Transform& t = joint.transform();
        const btTransform placementA = own->Placement();
        const Vec3 anchorWorld = t.TransformPoint(joint.anchor);
        const Quat axisWorld = FromBullet(ToBullet(t.rotation()) * AxisFrame(joint.axis));
        const btTransform frameWorld = ToBullet(anchorWorld, axisWorld);
        // With unrotated bodies, a body at x = 2 and an anchor at x = 3 give a frame at x = 1; for
        // the world body the placement is identity and the frame stays at x = 3.
        joint.m_FrameA = placementA.inverse() * frameWorld;
        joint.m_FrameB = placementB.inverse() * frameWorld;
        joint.m_FramesTaken = true;
    }
    joint.m_Constraint = joint.Build(*a, *b, joint.m_FrameA, joint.m_FrameB);
    if (!joint.m_Constraint) return;
    // Bullet compares impulses, so force is multiplied by the step time: 100 N at 0.02 s gives a
    // threshold of 2. A negative force counts as 0.
    if (std::isfinite(joint.breakForce)) joint.m_Constraint->setBreakingImpulseThreshold(std::max(joint.breakForce, 0.0f) * dt);
    joint.m_A = a;
    joint.m_B = b;
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    m_World.addConstraint(joint.m_Constraint.get(), !joint.enableCollision);
}

void JointSet::BeforeStep(float dt) {
    for (Joint* j : m_Joints)
        if (!j->m_Constraint && !j->m_Broken && j->isActiveAndEnabled()) TryHold(*j, dt);
        else if (j->m_Constraint && !j->enabled()) LetGo(*j);
}

void JointSet::AfterStep() {
    m_Broken.clear();
    for (Joint* j : m_Joints)
        if (j->m_Constraint && !j->m_Constraint->isEnabled()) m_Broken.push_back(j);
    // Hooks run after the walk: they may deactivate or destroy joints, which changes the list.
    for (Joint* j : m_Broken) {
        // All broken joints are marked and released before the first hook runs, so no hook finds
        // one still holding.
        j->m_Broken = true;
        LetGo(*j);
    }
    for (std::size_t i = 0; i < m_Broken.size(); ++i) {
        Ref<Joint> joint = m_Broken[i];
        if (!joint) continue;
        Remove(*joint);
        joint->onBreak.Invoke();
        // Tested again because the hook may already have destroyed the joint.
        if (joint) Destroy(*joint);
    }
}

}  // namespace hw
