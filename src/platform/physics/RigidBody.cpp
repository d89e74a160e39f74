/*
 * Holds the motion state of a scene object's body and turns calls on it into immediate or pending
 * changes. Activation registers the body with the current PhysicsWorld, and deactivation or
 * destruction takes it out again. Impulses and velocity changes alter the velocity fields at once,
 * while forces, accelerations and move targets are only stored. The placement methods express the
 * body and its collider parts in Bullet's terms, and SweepTest combines them to probe a motion
 * without moving anything.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {
namespace {

// Floor for the mass, which keeps divisions by it away from zero.
constexpr float kMinMass = 1e-7f;

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (m_World) m_World->RemoveBody(*this);
}

// Each name is paired with a member pointer, so renaming a member leaves its registered name
// unchanged.
void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
    type.Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("detectCollisions", &RigidBody::detectCollisions)
        .Field("interpolation", &RigidBody::interpolation)
        .Field("collisionDetectionMode", &RigidBody::collisionDetectionMode)
        .Field("velocity", &RigidBody::velocity)
        .Field("angularVelocity", &RigidBody::angularVelocity);
    type.Op("AddForce", &RigidBody::AddForce)
        .Op("AddRelativeForce", &RigidBody::AddRelativeForce)
        .Op("AddTorque", &RigidBody::AddTorque)
        .Op("AddRelativeTorque", &RigidBody::AddRelativeTorque)
        .Op("MovePosition", &RigidBody::MovePosition)
        .Op("SetKinematic", &RigidBody::SetKinematic)
        .Op("SetUseGravity", &RigidBody::SetUseGravity)
        .Op("SetDetectCollisions", &RigidBody::SetDetectCollisions)
        .Op("SetVelocity", &RigidBody::SetVelocity)
        .Op("SetAngularVelocity", &RigidBody::SetAngularVelocity)
        .Op("SetMass", &RigidBody::SetMass);
}

void RigidBody::OnActivate() {
    // Written as a negated comparison so that NaN warns too. The field keeps its value; safeMass()
    // substitutes the minimum on each read.
    if (!(mass > 0))
        Log::Warning("RigidBody on " + sceneObject().path() + ": mass must be positive; using 1e-07");
    PhysicsWorld::Current().AddBody(*this);
}

void RigidBody::OnDeactivate() {
    if (m_World) m_World->RemoveBody(*this);
}

void RigidBody::SetDetectCollisions(bool value) {
    detectCollisions = value;
}

// NaN fails the comparison, so it yields the minimum just as zero and negative masses do.
float RigidBody::safeMass() const {
    return mass > kMinMass ? mass : kMinMass;
}

// Copies the mass as authored, not clamped. Velocities and interpolation are left out of the
// snapshot.
RigidBody::Settings RigidBody::CurrentSettings() const {
    Settings s;
    s.mass = mass;
    s.drag = drag;
    s.angularDrag = angularDrag;
    s.useGravity = useGravity;
    s.isKinematic = isKinematic;
    s.detectCollisions = detectCollisions;
    s.collisionDetectionMode = collisionDetectionMode;
    return s;
}

btTransform RigidBody::Placement() const {
    return ToBullet(transform().position(), transform().rotation());
}

btTransform RigidBody::PartPlacement(const Collider& collider) const {
    // The collider's frame relative to the body's (unscaled) frame is the body's scale followed by the
    // local transforms down to the collider: exact, and unchanged while only the body moves.
    const Transform* chain[32];
    int depth = 0;
    for (const Transform* t = &collider.transform(); t && t != &transform() && depth < 32; t = t->parent())
        chain[depth++] = t;
    // Starting with the body's scale alone keeps its position and rotation out of the result. With
    // a body scale of 2, an unscaled child at x = 1 and a shape centre at x = 0.5, the part lands
    // at 2 * (1 + 0.5) = 3.
    Mat4 relative = TRS(Vec3(0.0f), QuatIdentity(), transform().lossyScale());
    Quat rotation = QuatIdentity();
    // The chain was gathered from the collider upwards, so it is walked backwards to apply parents
    // before children. It is empty for a collider on the body's own object, whose centre is then
    // only scaled.
    for (int i = depth - 1; i >= 0; --i) {
        relative =
            relative * TRS(chain[i]->localPosition(), chain[i]->localRotation(), chain[i]->localScale());
        // Rotation is multiplied up separately because the matrix also carries scale, which a
        // Bullet transform has no place for.
        rotation = rotation * chain[i]->localRotation();
    }
    return ToBullet(TransformPoint(relative, collider.shape().center), Normalize(rotation));
}

bool RigidBody::Finite(const char* operation, Vec3 v) {
    // One NaN or infinite component makes the whole sum non-finite, and opposite infinities add up
    // to NaN.
    if (std::isfinite(v.x + v.y + v.z)) return true;
    // The flag is shared by all operations, so a body warns once but still rejects every bad
    // value.
    if (!m_WarnedNonFinite) {
        m_WarnedNonFinite = true;
        Log::Warning("RigidBody on " + sceneObject().path() + ": " + operation +
                     " with a value that is not finite is ignored");
    }
    return false;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic || !Finite("AddForce", force)) return;
    switch (mode) {
        case ForceMode::Force:
            m_Force += force;
            break;
        case ForceMode::Acceleration:
            m_Acceleration += force;
            break;
        case ForceMode::Impulse:
            // Takes effect at once: an impulse of 10 on a mass of 2 adds 5 to the velocity.
            velocity += force / safeMass();
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

// Turns the local vector into world space; AddForce then does the kinematic and finite checks.
void RigidBody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic || !Finite("AddTorque", torque)) return;
    switch (mode) {
        case ForceMode::Force:
            m_Torque += torque;
            break;
        case ForceMode::Acceleration:
            m_AngularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            // The world inverse inertia tensor comes from the Bullet body, so it is used only
            // while that body is in the Bullet world.
            if (m_Body && m_InBulletWorld)
                angularVelocity += FromBullet(m_Body->getInvInertiaTensorWorld() * ToBullet(torque));
            else
                angularVelocity += torque / safeMass();
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
}

void RigidBody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

// Only records the target, so position() still returns the old place afterwards. A later call
// replaces an earlier one.
void RigidBody::MovePosition(Vec3 target) {
    if (!Finite("MovePosition", target)) return;
    m_HasMoveTarget = true;
    m_MoveTarget = target;
}

void RigidBody::MoveRotation(Quat target) {
    // Folds z and w together to fit four components into the three that Finite() sums.
    if (!Finite("MoveRotation", Vec3(target.x, target.y, target.z + target.w))) return;
    m_HasTurnTarget = true;
    m_TurnTarget = target;
}

Vec3 RigidBody::position() const {
    return transform().position();
}
Quat RigidBody::rotation() const {
    return transform().rotation();
}

bool RigidBody::SweepTest(Vec3 direction, RaycastHit& hit, float maxDistance, TriggerInteraction triggers) {
    if (!m_World || m_Parts.empty()) return false;
    const Vec3 dir = Normalized(direction);
    // The negated test also turns away a NaN distance.
    if (dir == Vec3(0.0f) || !(maxDistance > 0)) return false;
    m_World->SyncTransforms();
    // Gives an infinite distance a finite motion vector, since dir is multiplied by it below.
    const float distance = std::min(maxDistance, 1e5f);
    QueryFilter filter;
    filter.layerMask = Layers::CollisionMask(sceneObject().layer());
    filter.hitTriggers = triggers == TriggerInteraction::Collide ||
                         (triggers == TriggerInteraction::UseGlobal && m_World->queriesHitTriggers);
    // Without this the body's own parts would block the sweep.
    filter.excludeBody = this;
    filter.onlyColliding = true;
    const btTransform placement = Placement();
    bool found = false;
    for (const Part& part : m_Parts) {
        const btCollisionShape& shape = *part.collider->m_Shape;
        // SweepShape takes convex shapes only, and this check is what makes the cast below valid.
        if (!shape.isConvex()) continue;
        RaycastHit candidate;
        if (m_World->SweepShape(static_cast<const btConvexShape&>(shape), placement * part.local,
                                dir * distance, filter, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

}  // namespace hw
