/*
 * Describes an authored capsule to the physics world: shape() copies the fields as they stand, and
 * the setters store a value first because ShapeChanged() calls shape() to see whether it differs
 * from the built one.
 */
#include "platform/physics/CapsuleCollider.h"

namespace hw {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    s.center = center;
    return s;
}

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vec3 value) {
    center = value;
    ShapeChanged();
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Field("center", &CapsuleCollider::center);
    // A new direction has no op here, so it arrives as a plain field write.
    type.Op("SetRadius", &CapsuleCollider::SetRadius)
        .Op("SetHeight", &CapsuleCollider::SetHeight)
        .Op("SetCenter", &CapsuleCollider::SetCenter);
}

}  // namespace hw
