#pragma once
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace hw {

/// Draws a mesh with its materials. The mesh is shared like any asset: objects naming the same
/// file (or the same primitive) hold one instance.
class MeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> shared) { mesh = std::move(shared); }

    /// The mesh's bounds; a box of size zero at the origin without a mesh.
    Bounds localBounds() const override { return mesh ? mesh->bounds() : Bounds(); }

    static void Describe(TypeBuilder<MeshRenderer>& type) { type.Field("mesh", &MeshRenderer::mesh); }
};

}  // namespace hw
