#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/navigation/NavMeshData.h"

namespace hw {

/// The walkable surface of a level, for its path agents. When its object is created it builds a
/// Detour mesh from the static solid colliders of its scene on `layers` (see NavMeshBuilder), sized
/// for an agent of `agentRadius`/`agentHeight` that steps up `agentClimb` and walks slopes up to
/// `agentSlope` degrees, and hands it to the navigation system. A scene loaded from a file keeps its
/// mesh for the rest of the run: loading the same file again with the same settings takes the mesh
/// already built. A scene without anything walkable logs one line and has no mesh (agents stay off it).
class NavigationMesh final : public Component {
public:
    LayerMask layers = LayerMask::Everything();
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;

    const std::shared_ptr<NavMeshData>& data() const { return m_Data; }
    /// Whether this object's mesh was built here (false: taken from the cache).
    bool built() const { return m_Built; }
    /// Meshes built in this process so far (the cache test counts on it).
    static int buildCount();
    /// Forgets every cached mesh (meshes in use stay alive with their users).
    static void ClearCache();

    static void Describe(TypeBuilder<NavigationMesh>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    NavMeshBuildSettings Settings() const;

    std::shared_ptr<NavMeshData> m_Data;
    bool m_Built = false;
};

}  // namespace hw
