/*
 * Describes an authored box to the physics world: shape() copies the fields into a ColliderShape,
 * and each setter stores its value before ShapeChanged() compares that shape with the built one.
 */
#include "platform/physics/BoxCollider.h"

namespace hw {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.size = size;
    s.center = center;
    return s;
}

void BoxCollider::SetSize(Vec3 value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vec3 value) {
    center = value;
    ShapeChanged();
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Field("size", &BoxCollider::size).Field("center", &BoxCollider::center);
    type.Op("SetSize", &BoxCollider::SetSize).Op("SetCenter", &BoxCollider::SetCenter);
}

}  // namespace hw
