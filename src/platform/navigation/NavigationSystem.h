#pragma once
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/PathStatus.h"

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;

namespace hw {

class NavigationMesh;
class PathAgent;

/// The engine's navigation: the mesh of the active NavigationMesh, a query over it and a Detour crowd
/// that moves every enabled PathAgent, each avoiding the others. The crowd steps inside each physics
/// step before the state machines, so a creature's root-motion hook reads this step's position.
class NavigationSystem final : public EngineSystem {
public:
    static constexpr int kMaxAgents = 256;
    static constexpr float kMaxAgentRadius = 2.0f;
    static constexpr int kMaxPath = 256;

    NavigationSystem();
    ~NavigationSystem() override;

    /// The current engine's system (created on first use).
    static NavigationSystem& Current();

    void SetMesh(NavigationMesh& owner, std::shared_ptr<NavMeshData> data);
    void ClearMesh(NavigationMesh& owner);
    bool hasMesh() const { return m_Data != nullptr; }
    const std::shared_ptr<NavMeshData>& data() const { return m_Data; }

    void AddAgent(PathAgent& agent);
    void RemoveAgent(PathAgent& agent);

    /// The mesh point nearest `position` within `extents` (half sizes); false when none is there.
    bool NearestPoint(Vec3 position, Vec3 extents, Vec3& nearest, unsigned int& polygon) const;
    /// Whether a walk from polygon `from` reaches polygon `to` (false: only partway or not at all).
    bool Reaches(unsigned int from, Vec3 fromPosition, unsigned int to, Vec3 toPosition);

    dtCrowd* crowd() const { return m_Crowd; }
    const dtQueryFilter& filter() const;

    void OnStepAnimate() override;
    int order() const override { return -100; }

private:
    void RebuildCrowd();
    void Place(PathAgent& agent);

    std::shared_ptr<NavMeshData> m_Data;
    NavigationMesh* m_Owner = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    dtCrowd* m_Crowd = nullptr;
    std::unique_ptr<dtQueryFilter> m_Filter;
    std::vector<PathAgent*> m_Agents;
    std::vector<unsigned int> m_PathBuffer;
};

}  // namespace hw
