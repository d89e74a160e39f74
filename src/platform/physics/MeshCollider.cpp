#include "platform/physics/MeshCollider.h"

namespace hw {

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.type = ShapeType::Mesh;
    s.mesh = mesh.get();
    return s;
}

void MeshCollider::SetMesh(std::shared_ptr<CollisionMesh> value) {
    mesh = std::move(value);
    ShapeChanged();
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) { type.Field("mesh", &MeshCollider::mesh); }

}  // namespace hw
