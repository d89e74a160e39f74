/*
 * Ties a collider component to the physics world: activation registers it, deactivation or
 * destruction removes it, and a setter asks for a refresh when the shape or trigger flag differs
 * from what was built. While registered it has its own Bullet object or is a part of its rigid
 * body's shape, and bounds() takes the placement from whichever applies.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {

Collider::Collider() = default;

Collider::~Collider() {
    if (m_World) m_World->RemoveCollider(*this);
}

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger);
    type.Op("SetTrigger", &Collider::SetTrigger);
}

void Collider::OnActivate() {
    PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDeactivate() {
    if (m_World) m_World->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Setting a value that was already built costs no refresh, and an unregistered collider has
    // nothing to refresh.
    if (m_World && (isTrigger != m_BuiltTrigger || !(shape() == m_BuiltShape)))
        m_World->RefreshCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    return m_Body;
}

bool Collider::JoinsBodyShape() const {
    return !m_UprightOwnObject && !isTrigger && shape().type != ShapeType::Mesh;
}

btTransform Collider::OwnPlacement() const {
    const Transform& t = transform();
    // Bullet shapes are built around their own origin, so the authored centre goes into the
    // placement. An upright capsule's centre still follows its object's rotation; the capsule
    // itself does not tilt.
    const Vec3 center = t.TransformPoint(shape().center);
    return ToBullet(center, m_UprightOwnObject ? QuatIdentity() : t.rotation());
}

bool Collider::ShapeOutOfDate() const {
    const Vec3 scale = transform().lossyScale();
    return scale != m_BuiltScale || !(shape() == m_BuiltShape) || isTrigger != m_BuiltTrigger;
}

Bounds Collider::bounds() const {
    // Transform writes reach the Bullet objects lazily; bounds read right after a teleport must
    // already show the new place.
    if (m_World) m_World->SyncTransforms();
    if (!m_Shape) return Bounds{transform().position(), Vec3(0.0f)};
    btTransform placement;
    if (m_Object) {
        placement = m_Object->getWorldTransform();
    } else {
        // Part of a body's shape.
        placement = m_Body->Placement() * m_Body->m_Parts[static_cast<std::size_t>(m_Part)].local;
    }
    btVector3 lo, hi;
    m_Shape->getAabb(placement, lo, hi);
    return Bounds::FromMinMax(FromBullet(lo), FromBullet(hi));
}

}  // namespace hw
