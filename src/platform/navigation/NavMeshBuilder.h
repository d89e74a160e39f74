#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshData.h"

namespace hw {

class Scene;
class SceneObject;

/// Turns the static solid colliders of a scene into a Detour navigation mesh through Recast. A
/// collider counts when it is active, enabled, not a trigger, not a character capsule, on a layer of
/// the settings' mask, and neither it nor an ancestor carries a rigid body (bodies move; the mesh
/// does not). Boxes and mesh colliders contribute their faces; spheres and capsules their boxes.
class NavMeshBuilder {
public:
    /// The most cells a height field may have (about 130 MB of Recast's span columns): a level is a
    /// few hundred metres across, so more means a stray collider far away or cells far too small.
    static constexpr long long kMaxCells = 16'000'000;

    /// Collects the triangles under `roots` (world space).
    void Collect(const std::vector<SceneObject*>& roots, std::uint32_t layerMask);
    /// Builds the mesh from what was collected; null (with `error` set) when nothing walkable exists.
    std::shared_ptr<NavMeshData> Build(const NavMeshBuildSettings& settings, std::string& error);

    int triangleCount() const { return static_cast<int>(m_Triangles.size() / 3); }

private:
    void CollectObject(SceneObject& object, std::uint32_t layerMask, bool underBody);
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 half);
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);

    std::vector<float> m_Vertices;  // x, y, z per vertex
    std::vector<int> m_Triangles;   // three vertex indices per triangle
};

}  // namespace hw
