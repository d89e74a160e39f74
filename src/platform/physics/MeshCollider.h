#pragma once
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace hw {

/// The triangles of a mesh asset, for static scenery. Rays report the hit triangle's index into the
/// mesh; rays and sweeps see only the front faces (so a ray starting inside a closed mesh leaves it
/// without a hit). A mesh collider is never part of a rigid body's shape: under a body it follows the
/// body's motion as a separate object. Without a mesh it is not in the world.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<CollisionMesh> mesh;

    ColliderShape shape() const override;
    void SetMesh(std::shared_ptr<CollisionMesh> value);

    static void Describe(TypeBuilder<MeshCollider>& type);
};

}  // namespace hw
