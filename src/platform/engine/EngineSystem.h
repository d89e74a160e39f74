#pragma once

namespace hw {

class Scene;

/// A service that takes part in the frame (input, preferences, scenes, physics, animation, the camera
/// brain, audio…). The engine calls every system at fixed points of the frame; see
/// docs/architecture.md for where. The engine core names no service: each one is an engine system,
/// found by its type, so services sit above the engine and plug into it.
///
/// Systems are created on first use (`Engine::GetSystem`), or when the engine starts for the
/// standard services the platform installs, and live as long as the engine; they are destroyed in
/// the reverse order of their creation, after every scene has been unloaded.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// At the start of each rendered frame, before any game hook: input takes its snapshot here.
    virtual void OnBeginFrame() {}
    /// Inside each physics step, after the physics-step hooks: state machines in physics mode.
    virtual void OnStepAnimate() {}
    /// Inside each physics step, after OnStepAnimate: the simulation and its contact hooks.
    virtual void OnStepSimulate() {}
    /// After the frame hooks and routines: state machines in normal mode, tweens, sequences.
    virtual void OnFrameAnimate() {}
    /// After the game's after-all-updates hooks: the camera brain places the camera here.
    virtual void OnAfterLateFrame() {}
    /// After deferred destruction: finished scene loads take over here (the destruction that causes
    /// runs right after).
    virtual void OnSceneChanges() {}
    /// Last in the frame, after scene changes: the preference store is written here.
    virtual void OnEndOfFrame() {}
    /// When the engine ends, before any scene is unloaded (background loads are cancelled here).
    virtual void OnShutdown() {}
    /// Lower runs first within each stage.
    virtual int order() const { return 0; }
};

}  // namespace hw
