#pragma once
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace hw {

/// The triangles of a mesh asset (the same asset renderers draw), for static scenery. Rays report the
/// hit triangle's index into the mesh, whose corners and vertex colours game code reads through
/// `mesh`; rays see only front faces (so a ray starting inside a closed mesh leaves it without a
/// hit). A mesh collider is never part of a rigid body's shape: under a body it follows the body's
/// motion as a separate object. Without a usable mesh it is not in the world.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> mesh;

    ColliderShape shape() const override;
    /// Also the way to make edits to the mesh's arrays count for collisions.
    void SetMesh(std::shared_ptr<Mesh> value);

    static void Describe(TypeBuilder<MeshCollider>& type);
};

}  // namespace hw
