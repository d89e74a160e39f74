#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace hw {

class EngineSystem;

/// The parts of a frame, in the order `Engine::Frame` runs them (docs/architecture.md). The three
/// physics-step stages add up over the frame's steps.
enum class FrameStage : std::uint8_t {
    BeginFrame,      // the systems' OnBeginFrame: input takes its snapshot
    StepHooks,       // OnPhysicsStep hooks
    StepAnimate,     // the systems' OnStepAnimate: navigation, physics-mode state machines
    StepSimulate,    // the systems' OnStepSimulate: the physics world and its contact hooks
    Starts,          // OnStart of components going live
    FrameHooks,      // OnFrame hooks
    Routines,        // resumed routines
    Invokes,         // delayed calls
    FrameAnimate,    // the systems' OnFrameAnimate: state machines, tweens, sequences, UI
    LateHooks,       // OnLateFrame hooks
    AfterFrameWork,  // work scheduled to run after the frame updates
    AfterLateFrame,  // the systems' OnAfterLateFrame: the camera brain
    Destruction,     // deferred destruction (both passes)
    SceneChanges,    // the systems' OnSceneChanges: finished scene loads
    EndOfFrame,      // the systems' OnEndOfFrame: the preference store
    Count
};

/// Where the time of the engine's frames goes: seconds per stage and per engine system, summed over
/// the frames run while it is attached (`Engine::SetProfiler`). Filling it allocates nothing; an
/// engine without one attached only tests a pointer per stage. The stages are disjoint parts of the
/// frame, so their total never exceeds `frameSeconds()`; what is left is the frame's own bookkeeping.
class FrameProfiler {
public:
    static constexpr std::size_t kStageCount = static_cast<std::size_t>(FrameStage::Count);
    /// Systems tracked one by one; the time of any beyond them still counts in their stages.
    static constexpr std::size_t kMaxSystems = 48;

    /// A short name for reports ("begin_frame", "step_hooks", ...).
    static const char* StageName(FrameStage stage);

    double stageSeconds(FrameStage stage) const { return m_Stages[static_cast<std::size_t>(stage)]; }
    /// Seconds inside `Engine::Frame`, from its first line to its last.
    double frameSeconds() const { return m_FrameSeconds; }
    std::int64_t frames() const { return m_Frames; }
    std::int64_t physicsSteps() const { return m_PhysicsSteps; }
    /// Seconds in `system`'s own stage calls over every stage; 0 for a system never seen.
    double systemSeconds(const EngineSystem* system) const;

    void Reset();

    /// The profiler's clock (steady), in seconds.
    static double Now();

private:
    friend class Engine;
    struct SystemTime {
        const EngineSystem* system = nullptr;
        double seconds = 0;
    };
    /// Adds a call of `system`, expected at `hint` (its place in the engine's stage order).
    void AddSystemTime(std::size_t hint, const EngineSystem* system, double seconds);

    std::array<double, kStageCount> m_Stages{};
    std::array<SystemTime, kMaxSystems> m_Systems{};
    std::size_t m_SystemCount = 0;
    double m_FrameSeconds = 0;
    std::int64_t m_Frames = 0;
    std::int64_t m_PhysicsSteps = 0;
};

}  // namespace hw
