/*
 * Keeps one Detour query and one crowd for the current mesh and steps the registered agents
 * through that crowd. Both are rebuilt when the mesh changes and the registered agents are placed
 * again, so a crowd index holds only for the crowd that issued it. The agent list outlives the
 * crowd: an agent may register before a mesh arrives and get its slot later. In a step the agents
 * push their limits in, the crowd moves, and the agents read the result back.
 */
#include "platform/navigation/NavigationSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/PathAgent.h"

namespace hw {

NavigationSystem::NavigationSystem() : m_Filter(std::make_unique<dtQueryFilter>()) {
    m_Agents.reserve(kMaxAgents);
    m_PathBuffer.resize(kMaxPath);
    // A polygon passes when it shares a bit with the include flags, so one whose flags are 0 is
    // still refused.
    m_Filter->setIncludeFlags(0xffff);
    m_Filter->setExcludeFlags(0);
}

NavigationSystem::~NavigationSystem() {
    if (m_Crowd) dtFreeCrowd(m_Crowd);
    if (m_Query) dtFreeNavMeshQuery(m_Query);
}

NavigationSystem& NavigationSystem::Current() { return Engine::Current().GetSystem<NavigationSystem>(); }

const dtQueryFilter& NavigationSystem::filter() const { return *m_Filter; }

void NavigationSystem::SetMesh(NavigationMesh& owner, std::shared_ptr<NavMeshData> data) {
    m_Owner = &owner;
    if (data == m_Data) return;
    m_Data = std::move(data);
    RebuildCrowd();
}

void NavigationSystem::ClearMesh(NavigationMesh& owner) {
    // If another mesh took over before this one is deactivated, its late call must not drop the
    // newer data.
    if (m_Owner != &owner) return;
    m_Owner = nullptr;
    m_Data.reset();
    RebuildCrowd();
}

void NavigationSystem::RebuildCrowd() {
    // Old indices are cleared first; otherwise Place would use them to remove agents from the new
    // crowd.
    for (PathAgent* a : m_Agents) a->m_CrowdIndex = -1;
    if (m_Crowd) dtFreeCrowd(m_Crowd);
    if (m_Query) dtFreeNavMeshQuery(m_Query);
    m_Crowd = nullptr;
    m_Query = nullptr;
    if (!m_Data) return;
    m_Query = dtAllocNavMeshQuery();
    m_Crowd = dtAllocCrowd();
    if (!m_Query || dtStatusFailed(m_Query->init(m_Data->mesh(), 2048)) || !m_Crowd ||
        !m_Crowd->init(kMaxAgents, kMaxAgentRadius, m_Data->mesh())) {
        // Query and crowd stand or fall together, so a non-null crowd implies an initialised
        // query.
        if (m_Crowd) dtFreeCrowd(m_Crowd);
        if (m_Query) dtFreeNavMeshQuery(m_Query);
        m_Crowd = nullptr;
        m_Query = nullptr;
        return;
    }
    for (PathAgent* a : m_Agents) Place(*a);
}

void NavigationSystem::AddAgent(PathAgent& agent) {
    if (std::find(m_Agents.begin(), m_Agents.end(), &agent) == m_Agents.end()) m_Agents.push_back(&agent);
    Place(agent);
}

void NavigationSystem::RemoveAgent(PathAgent& agent) {
    if (m_Crowd && agent.m_CrowdIndex >= 0) m_Crowd->removeAgent(agent.m_CrowdIndex);
    agent.m_CrowdIndex = -1;
    auto it = std::find(m_Agents.begin(), m_Agents.end(), &agent);
    if (it != m_Agents.end()) m_Agents.erase(it);
}

void NavigationSystem::Place(PathAgent& agent) {
    if (!m_Crowd) return;
    if (agent.m_CrowdIndex >= 0) m_Crowd->removeAgent(agent.m_CrowdIndex);
    agent.m_CrowdIndex = -1;
    dtCrowdAgentParams p{};
    p.radius = std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(0.1f, agent.height);
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = std::max(0.0f, agent.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    const Vec3 at = agent.transform().position();
    const float pos[3] = {at.x, at.y, at.z};
    agent.m_CrowdIndex = m_Crowd->addAgent(pos, &p);
    // The crowd snaps the agent to the mesh. With no polygon in reach its state is invalid, and
    // the slot is given back so that the index stays -1.
    if (agent.m_CrowdIndex >= 0) {
        const dtCrowdAgent* ag = m_Crowd->getAgent(agent.m_CrowdIndex);
        agent.m_NextPosition = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            m_Crowd->removeAgent(agent.m_CrowdIndex);
            agent.m_CrowdIndex = -1;
        }
    }
    agent.m_Velocity = Vec3(0.0f);
    if (agent.m_CrowdIndex < 0) agent.m_NextPosition = at;
    // The destination outlives the slot, so it is planned afresh after a rebuild or a warp.
    if (agent.m_HasPath && agent.m_CrowdIndex >= 0) agent.RequestMove();
}

bool NavigationSystem::NearestPoint(Vec3 position, Vec3 extents, Vec3& nearest, unsigned int& polygon) const {
    if (!m_Query) return false;
    const float p[3] = {position.x, position.y, position.z};
    const float e[3] = {extents.x, extents.y, extents.z};
    float n[3];
    dtPolyRef ref = 0;
    // Detour reports success with reference 0 when the box holds no polygon, so both are tested.
    // The outputs stay untouched on false.
    if (dtStatusFailed(m_Query->findNearestPoly(p, e, m_Filter.get(), &ref, n)) || ref == 0) return false;
    nearest = Vec3(n[0], n[1], n[2]);
    polygon = ref;
    return true;
}

bool NavigationSystem::Reaches(unsigned int from, Vec3 fromPosition, unsigned int to, Vec3 toPosition) {
    if (!m_Query || from == 0 || to == 0) return false;
    if (from == to) return true;
    const float s[3] = {fromPosition.x, fromPosition.y, fromPosition.z};
    const float e[3] = {toPosition.x, toPosition.y, toPosition.z};
    int count = 0;
    const dtStatus status =
        m_Query->findPath(from, to, s, e, m_Filter.get(), m_PathBuffer.data(), &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    // For a goal that is cut off, findPath still succeeds with a path to the polygon nearest it,
    // so the last entry decides. A route longer than kMaxPath also ends early and gives false.
    return m_PathBuffer[static_cast<std::size_t>(count) - 1] == to;
}

void NavigationSystem::OnStepAnimate() {
    if (!m_Crowd || m_Agents.empty()) return;
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    for (PathAgent* a : m_Agents) a->BeforeStep(*this);
    m_Crowd->update(dt, nullptr);
    for (PathAgent* a : m_Agents) a->AfterStep(*this, dt);
}

}  // namespace hw
