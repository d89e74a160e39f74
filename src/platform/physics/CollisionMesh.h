#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace hw {

/// The triangles a mesh collider collides with, kept readable on the CPU together with one colour
/// per vertex so game code can look up what a hit triangle is painted with. Loaded from a JSON mesh
/// file (see docs/physics.md); shared by every collider that names the same file.
class CollisionMesh {
public:
    std::vector<Vec3> positions;
    /// Three vertex indices per triangle; a hit's triangle index t names indices[3t .. 3t+2].
    std::vector<std::uint32_t> indices;
    /// One per vertex, or empty when the file has none.
    std::vector<Color> colors;

    CollisionMesh();
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool hasColors() const { return !colors.empty() && colors.size() == positions.size(); }
    /// The three corners of triangle `triangle` in the mesh's own space; false when out of range.
    bool Triangle(int triangle, Vec3& a, Vec3& b, Vec3& c) const;

    /// Reads a mesh document; on failure returns null and describes the first problem in `problem`
    /// as "what: what is wrong".
    static std::shared_ptr<CollisionMesh> FromJson(const Json& document, std::string& problem);
    /// Reads a mesh file; problems are prefixed with `displayName`.
    static std::shared_ptr<CollisionMesh> LoadFile(const std::string& path, const std::string& displayName,
                                                   std::string& problem);

    /// The Bullet triangle shape over these arrays, built on first use. The arrays must not change
    /// after that (the shape keeps pointers into them).
    btBvhTriangleMeshShape& bulletShape() const;

private:
    mutable std::unique_ptr<btTriangleIndexVertexArray> m_Triangles;
    mutable std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

template <>
struct AssetLoader<CollisionMesh> {
    static std::shared_ptr<CollisionMesh> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                               std::string& problem) {
        return CollisionMesh::LoadFile(resolvedPath, authoredPath, problem);
    }
};

}  // namespace hw
