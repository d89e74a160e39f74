/*
 * Turns a destination into a crowd move request and carries the crowd's result back to the object.
 * A request snaps the destination to the mesh, judges whether it can be reached, and hands the
 * snapped point to the crowd. Around each crowd update, BeforeStep sets limits, braking and
 * freezing, and AfterStep copies position and velocity out and may write the transform. The path
 * state lives in the agent rather than in its crowd slot, so it survives losing the slot and is
 * requested again when the system places the agent anew.
 */
#include "platform/navigation/PathAgent.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/NavigationSystem.h"

namespace hw {
namespace {
// How far from a destination the mesh is searched for the point to walk to.
constexpr float kNearExtent = 2.0f;
// Half sizes: the near search reaches 2 to each side but 4 up and down.
constexpr float kNearHeight = 4.0f;
// Fallback box; a point found only here gives the agent somewhere to head for, but the path counts
// as partial.
constexpr float kFarExtent = 20.0f;
}  // namespace

void PathAgent::Describe(TypeBuilder<PathAgent>& type) {
    type.Field("speed", &PathAgent::speed)
        .Field("angularSpeed", &PathAgent::angularSpeed)
        .Field("acceleration", &PathAgent::acceleration)
        .Field("stoppingDistance", &PathAgent::stoppingDistance)
        .Field("radius", &PathAgent::radius)
        .Field("height", &PathAgent::height)
        .Field("updatePosition", &PathAgent::updatePosition)
        .Field("updateRotation", &PathAgent::updateRotation);
    type.Op("SetDestination", &PathAgent::SetDestination)
        .Op("ResetPath", &PathAgent::ResetPath)
        .Op("Warp", &PathAgent::Warp);
    type.State("pathStatus", [](const PathAgent& a) { return std::string(a.pathStatus() == PathStatus::PathComplete ? "PathComplete" : a.pathStatus() == PathStatus::PathPartial ? "PathPartial" : "PathInvalid"); });
    type.State("isOnNavMesh", [](const PathAgent& a) { return a.isOnNavMesh(); });
    type.State("hasPath", [](const PathAgent& a) { return a.m_HasPath; });
    type.State("destination", [](const PathAgent& a) { return Json::array({a.m_Destination.x, a.m_Destination.y, a.m_Destination.z}); });
    type.State("nextPosition", [](const PathAgent& a) { return Json::array({a.m_NextPosition.x, a.m_NextPosition.y, a.m_NextPosition.z}); });
}

void PathAgent::OnActivate() {
    m_Machine = Ref<StateMachine>(GetComponent<StateMachine>());
    // Set before registering, because without a crowd the system leaves this value as it is.
    m_NextPosition = transform().position();
    NavigationSystem::Current().AddAgent(*this);
}

// The path flag and destination are kept, so an agent activated again resumes its walk once it is
// placed.
void PathAgent::OnDeactivate() {
    NavigationSystem::Current().RemoveAgent(*this);
    m_Velocity = Vec3(0.0f);
}

bool PathAgent::isOnNavMesh() const { return m_CrowdIndex >= 0 && isActiveAndEnabled(); }

PathStatus PathAgent::pathStatus() const { return isOnNavMesh() ? m_Status : PathStatus::PathInvalid; }

float PathAgent::remainingDistance() const {
    if (!m_HasPath) return 0.0f;
    // Straight-line distance to the destination as given, not the length of the route or the
    // distance to the snapped point.
    return glm::length(m_Destination - m_NextPosition);
}

bool PathAgent::Usable(const char* operation) {
    if (isOnNavMesh()) return true;
    // One flag serves all operations: after a refused Warp has been logged, a refused
    // SetDestination is silent.
    if (!m_ReportedUnusable) {
        m_ReportedUnusable = true;
        Log::Warning(std::string("PathAgent on ") + sceneObject().path() + ": " + operation +
                         (isActiveAndEnabled() ? " ignored: the agent is not on a navigation mesh"
                                               : " ignored: the agent is disabled"),
                     this);
    }
    return false;
}

bool PathAgent::SetDestination(Vec3 target) {
    if (!Usable("SetDestination")) return false;
    // Comparing with the last planned target as well stops small moves from adding up. With steps
    // of 0.15, the first keeps the path; the second is 0.15 from the last destination but 0.30
    // from the planned one, so it replans.
    const bool near = m_HasPath && glm::length(target - m_Destination) < kReplanDistance &&
                      glm::length(target - m_Requested) < kReplanDistance;
    m_Destination = target;
    m_HasPath = true;
    if (near) return true;
    RequestMove();
    return true;
}

void PathAgent::RequestMove() {
    NavigationSystem& nav = NavigationSystem::Current();
    dtCrowd* crowd = nav.crowd();
    if (!crowd || m_CrowdIndex < 0) return;
    m_Requested = m_Destination;
    m_Stopped = false;
    Vec3 end{0.0f};
    unsigned int endRef = 0;
    bool close = nav.NearestPoint(m_Destination, Vec3(kNearExtent, kNearHeight, kNearExtent), end, endRef);
    if (!close && !nav.NearestPoint(m_Destination, Vec3(kFarExtent, kFarExtent, kFarExtent), end, endRef)) {
        // With no mesh even in the far box, the agent gets no target but still counts as having a
        // path.
        m_Status = PathStatus::PathPartial;
        crowd->resetMoveTarget(m_CrowdIndex);
        return;
    }
    const dtCrowdAgent* ag = crowd->getAgent(m_CrowdIndex);
    const unsigned int startRef = ag->corridor.getFirstPoly();
    const Vec3 start(ag->npos[0], ag->npos[1], ag->npos[2]);
    // A destination the mesh does not come near (a ledge above it, a spot off its edge) is reached
    // only partway, like one on a part of the mesh the agent's part does not join.
    const Vec3 gap = end - m_Destination;
    // With radius 0.5 and height 2, the snapped point may lie 0.5 sideways and 2 up or down from
    // the destination. A spot 0.8 off the edge is therefore partial, though the agent still walks
    // to the edge.
    const bool onMesh = close && std::sqrt(gap.x * gap.x + gap.z * gap.z) <= std::max(radius, 0.5f) &&
                        std::fabs(gap.y) <= std::max(height, 1.0f);
    m_Status = onMesh && nav.Reaches(startRef, start, endRef, end) ? PathStatus::PathComplete
                                                                   : PathStatus::PathPartial;
    const float p[3] = {end.x, end.y, end.z};
    crowd->requestMoveTarget(m_CrowdIndex, endRef, p);
}

void PathAgent::ResetPath() {
    if (!Usable("ResetPath")) return;
    m_HasPath = false;
    m_Stopped = false;
    m_Status = PathStatus::PathComplete;
    if (dtCrowd* crowd = NavigationSystem::Current().crowd()) crowd->resetMoveTarget(m_CrowdIndex);
}

bool PathAgent::Warp(Vec3 position) {
    NavigationSystem& nav = NavigationSystem::Current();
    // Being off the mesh is no obstacle here, since a warp can bring an enabled agent back onto
    // it. Usable is called just for its log line.
    if (!isActiveAndEnabled() || !nav.crowd()) {
        Usable("Warp");
        return false;
    }
    Vec3 nearest{0.0f};
    unsigned int ref = 0;
    if (!nav.NearestPoint(position, Vec3(kNearExtent, kNearHeight, kNearExtent), nearest, ref)) {
        // The agent leaves the crowd but stays registered, so a later mesh change tries to place
        // it again.
        if (m_CrowdIndex >= 0) nav.crowd()->removeAgent(m_CrowdIndex);
        m_CrowdIndex = -1;
        m_NextPosition = position;
        return false;
    }
    // Placing reads the transform, so the object is moved to the new point for that moment and put
    // back when something else drives its position.
    const Vec3 keep = transform().position();
    // The crowd has no teleport: the agent joins again at the new point, keeping its destination.
    transform().SetPosition(nearest);
    NavigationSystem::Current().AddAgent(*this);
    if (!updatePosition) transform().SetPosition(keep);
    m_NextPosition = nearest;
    return m_CrowdIndex >= 0;
}

bool PathAgent::Frozen() const {
    const StateMachine* m = m_Machine.get();
    return m && m->isActiveAndEnabled() && m->speed == 0.0f;
}

void PathAgent::BeforeStep(NavigationSystem& system) {
    m_FrozenThisStep = false;
    if (m_CrowdIndex < 0) return;
    dtCrowd* crowd = system.crowd();
    dtCrowdAgent* ag = crowd->getEditableAgent(m_CrowdIndex);
    // Copied before each update, so changes to speed and acceleration take effect without placing
    // the agent again; radius and height are read only when it is placed.
    ag->params.maxSpeed = std::max(0.0f, speed);
    ag->params.maxAcceleration = std::max(0.0f, acceleration);
    if (Frozen()) {
        m_FrozenThisStep = true;
        // Remembered before the update, so that AfterStep can undo the movement.
        m_FrozenAt = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        return;
    }
    // A partial path ignores the stopping distance and runs on to the nearest point it can reach.
    if (m_HasPath && !m_Stopped && stoppingDistance > 0.0f && m_Status == PathStatus::PathComplete) {
        const Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
        const float left = glm::length(m_Destination - at) - stoppingDistance;
        if (left <= 0.0f) {
            crowd->resetMoveTarget(m_CrowdIndex);
            // Clearing the target alone would let the agent coast, so its velocity is zeroed too.
            // The flag keeps this from repeating until the next request.
            ag->vel[0] = ag->vel[1] = ag->vel[2] = 0.0f;
            m_Stopped = true;
        } else {
            // Brakes in time to stand at the stopping distance rather than sliding past it.
            ag->params.maxSpeed = std::min(ag->params.maxSpeed, std::sqrt(2.0f * std::max(acceleration, 0.1f) * left));
        }
    }
}

void PathAgent::AfterStep(NavigationSystem& system, float dt) {
    if (m_CrowdIndex < 0) return;
    dtCrowdAgent* ag = system.crowd()->getEditableAgent(m_CrowdIndex);
    if (m_FrozenThisStep) {
        // Held where it was: the crowd moved it this step, but its creature stands still.
        ag->npos[0] = m_FrozenAt.x;
        ag->npos[1] = m_FrozenAt.y;
        ag->npos[2] = m_FrozenAt.z;
        // Zero velocity also keeps the object from turning while frozen and makes it start from
        // rest afterwards.
        ag->vel[0] = ag->vel[1] = ag->vel[2] = 0.0f;
        ag->nvel[0] = ag->nvel[1] = ag->nvel[2] = 0.0f;
    }
    m_NextPosition = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    m_Velocity = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    if (updatePosition) transform().SetPosition(m_NextPosition);
    if (updateRotation) {
        const Vec3 flat(m_Velocity.x, 0.0f, m_Velocity.z);
        // The limit is on the squared speed, so below 0.1 units per second the heading is kept.
        // This also avoids normalising a zero vector.
        if (glm::dot(flat, flat) > 0.01f) {
            const Quat want = LookRotation(glm::normalize(flat), Vec3Up());
            // The turn is capped per step: 120 degrees per second over 0.02 s gives at most 2.4
            // degrees.
            transform().SetRotation(RotateTowards(transform().rotation(), want, angularSpeed * dt));
        }
    }
}

}  // namespace hw
