#pragma once
#include <memory>

#include <LinearMath/btTransform.h>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

class btRigidBody;
class btTypedConstraint;

namespace hw {

class JointSet;
class RigidBody;

/// Ties the rigid body on the joint's object to `connectedBody` (or, without one, to the world) with
/// a Bullet constraint. The pose the two bodies have when the joint first takes hold is the one it
/// keeps. A joint takes hold at the first physics step at which both bodies are in the world, lets go
/// while either is out of it (disabled, deactivated, without solid colliders), and takes hold again
/// with the same pose when they return.
///
/// A joint with a finite `breakForce` breaks when holding its bodies together takes more than that
/// force over a step: it lets go for good, `onBreak` runs, and the joint component is destroyed.
class Joint : public Component {
public:
    /// None: the body is held to the world. A body that was set and has been destroyed holds nothing.
    Ref<RigidBody> connectedBody;
    /// Where the joint sits, in the joint object's local space.
    Vec3 anchor{0.0f};
    /// The joint's main axis (a hinge turns about it), in the joint object's local space.
    Vec3 axis{1.0f, 0.0f, 0.0f};
    /// Newtons; infinite never breaks.
    float breakForce = kInfinity;
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;
    EventHook onBreak;

    ~Joint() override;

    /// The constraint is in the world now.
    bool holding() const { return m_Constraint != nullptr; }
    bool broken() const { return m_Broken; }
    /// The rigid body on the joint's own object, or null.
    RigidBody* body() const;

    static void Describe(TypeBuilder<Joint>& type);
    void OnActivate() override;
    void OnDeactivate() override;

protected:
    Joint();
    /// Makes the constraint between `a` and `b` (`b` may be Bullet's fixed world body) with the joint
    /// frames in each body's space; the frames' z axis is the joint axis.
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB) = 0;
    btTypedConstraint* constraint() const { return m_Constraint.get(); }

private:
    friend class JointSet;

    JointSet* m_Set = nullptr;  // the world's joints while registered
    std::size_t m_Index = 0;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    btRigidBody* m_A = nullptr;
    btRigidBody* m_B = nullptr;
    bool m_FramesTaken = false;
    btTransform m_FrameA;
    btTransform m_FrameB;
    bool m_Broken = false;
    bool m_WarnedNoBody = false;
};

/// Holds the bodies in their pose relative to each other (or to the world).
class FixedJoint final : public Joint {
public:
    static void Describe(TypeBuilder<FixedJoint>&) {}

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                             const btTransform& frameB) override;
};

/// Lets the bodies turn about the axis through the anchor only, optionally within limits.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    /// Degrees from the pose at which the joint took hold.
    float minAngle = -90.0f;
    float maxAngle = 90.0f;

    /// Degrees turned from that pose; 0 while not holding.
    float angle() const;

    static void Describe(TypeBuilder<HingeJoint>& type);

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                             const btTransform& frameB) override;
};

}  // namespace hw
