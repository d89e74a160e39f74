#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Math.h"

class dtNavMesh;

namespace hw {

/// How the walkable surface is carved out of the level's solid colliders: the agent's size and
/// step, the steepest walkable slope and the voxel grid the surface is sampled on.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    std::uint32_t layerMask = 0xFFFFFFFFu;

    /// A text naming every setting, part of the cache key.
    std::string Key() const;
};

/// A built Detour navigation mesh, shared by every engine that loads the same scene file with the
/// same settings. Immutable once built.
class NavMeshData {
public:
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* mesh() const { return m_Mesh; }
    int polygonCount() const { return m_PolygonCount; }
    int triangleCount() const { return m_InputTriangles; }
    const NavMeshBuildSettings& settings() const { return m_Settings; }

private:
    friend class NavMeshBuilder;
    dtNavMesh* m_Mesh = nullptr;
    int m_PolygonCount = 0;
    int m_InputTriangles = 0;
    NavMeshBuildSettings m_Settings;
};

}  // namespace hw
