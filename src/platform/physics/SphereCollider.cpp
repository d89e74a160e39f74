/*
 * Describes the sphere from its current fields whenever its shape is requested. The setters store
 * the value before calling ShapeChanged; a direct write to the public fields makes no such call.
 */
#include "platform/physics/SphereCollider.h"

namespace hw {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vec3 value) {
    center = value;
    ShapeChanged();
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Field("radius", &SphereCollider::radius).Field("center", &SphereCollider::center);
    type.Op("SetRadius", &SphereCollider::SetRadius).Op("SetCenter", &SphereCollider::SetCenter);
}

}  // namespace hw
