#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"
#include "platform/navigation/PathStatus.h"

namespace hw {

class NavigationSystem;
class StateMachine;

/// Moves its object over the navigation mesh toward a destination, steered by the navigation
/// system's crowd so that agents walk round each other. Its simulated position (`nextPosition`)
/// advances each physics step at up to `speed`, accelerating by `acceleration`, and stops within
/// `stoppingDistance` of the destination; with `updatePosition` it is written to the transform, with
/// `updateRotation` the object turns toward its motion at `angularSpeed` degrees per second. A
/// creature's body switches `updatePosition` off and moves itself to `nextPosition`.
///
/// The simulation runs in scaled time and stands still while a state machine on the object has speed
/// 0. Destination and path calls on a disabled agent or one off the mesh do nothing and are logged
/// once per agent. An agent is on the crowd while it is enabled and active.
class PathAgent final : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updatePosition = true;
    bool updateRotation = true;

    /// Plans toward `target` (snapped to the mesh); false when the agent cannot (off the mesh,
    /// disabled, no mesh). A target this close to the last one keeps the path already planned.
    bool SetDestination(Vec3 target);
    /// Drops the path; the agent slows to a stop.
    void ResetPath();
    /// Puts the agent at the mesh point nearest `position`; false when there is none nearby.
    bool Warp(Vec3 position);

    bool isOnNavMesh() const;
    bool hasPath() const { return m_HasPath; }
    PathStatus pathStatus() const;
    Vec3 destination() const { return m_Destination; }
    Vec3 nextPosition() const { return m_NextPosition; }
    Vec3 velocity() const { return m_Velocity; }
    float remainingDistance() const;

    static void Describe(TypeBuilder<PathAgent>& type);

    void OnActivate() override;
    void OnDeactivate() override;

    /// Movement of less than this between requests keeps the planned path (metres).
    static constexpr float kReplanDistance = 0.2f;

private:
    friend class NavigationSystem;
    bool Usable(const char* operation);
    void RequestMove();
    void BeforeStep(NavigationSystem& system);
    void AfterStep(NavigationSystem& system, float dt);
    bool Frozen() const;

    int m_CrowdIndex = -1;
    bool m_HasPath = false;
    bool m_Stopped = false;  // within stoppingDistance: the crowd holds it still
    PathStatus m_Status = PathStatus::PathComplete;  // no path yet: nothing stands in the way
    Vec3 m_Destination{0.0f};
    Vec3 m_Requested{0.0f};
    Vec3 m_NextPosition{0.0f};
    Vec3 m_Velocity{0.0f};
    Vec3 m_FrozenAt{0.0f};
    bool m_FrozenThisStep = false;
    bool m_ReportedUnusable = false;
    Ref<StateMachine> m_Machine;  // looked up when activated
};

}  // namespace hw
