#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace hw {

class Mesh;

/// The Bullet triangle shapes behind mesh colliders: one per mesh, built from a copy of its positions
/// and triangles when the first collider using it enters the world, freed when the last one leaves.
/// The copy means a mesh edited at run time collides as it was until its colliders re-enter the
/// world (MeshCollider::SetMesh does that).
class MeshShapeCache {
public:
    MeshShapeCache();
    ~MeshShapeCache();
    MeshShapeCache(const MeshShapeCache&) = delete;
    MeshShapeCache& operator=(const MeshShapeCache&) = delete;

    /// The shape for `mesh`, or null (with `problem` set) when the mesh has no triangles or its arrays
    /// do not agree. Each non-null Acquire is paired with one Release.
    btBvhTriangleMeshShape* Acquire(const std::shared_ptr<Mesh>& mesh, std::string& problem);
    void Release(const Mesh* mesh);
    std::size_t size() const { return m_Entries.size(); }

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> m_Entries;  // a level has few distinct meshes
};

}  // namespace hw
