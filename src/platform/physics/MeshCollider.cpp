/*
 * Offers a mesh as a collider shape, and has the physics world refresh a collider already in it
 * when SetMesh is called, even with the same mesh.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PhysicsWorld.h"

namespace hw {

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.type = ShapeType::Mesh;
    s.mesh = mesh.get();
    return s;
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> value) {
    mesh = std::move(value);
    if (inWorld()) PhysicsWorld::Current().RefreshCollider(*this);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Field("mesh", &MeshCollider::mesh);
}

}  // namespace hw
