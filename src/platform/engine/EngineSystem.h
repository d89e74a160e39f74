#pragma once

namespace hw {

class Scene;

/// A service that takes part in the frame (physics, animation, the camera brain, audio…). The
/// engine calls every system at fixed points of the frame; see docs/architecture.md for where.
/// Systems are created on first use and live as long as the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Inside each physics step, after the physics-step hooks: state machines in physics mode.
    virtual void OnStepAnimate() {}
    /// Inside each physics step, after OnStepAnimate: the simulation and its contact hooks.
    virtual void OnStepSimulate() {}
    /// After the frame hooks and routines: state machines in normal mode, tweens, sequences.
    virtual void OnFrameAnimate() {}
    /// After the game's after-all-updates hooks: the camera brain places the camera here.
    virtual void OnAfterLateFrame() {}
    /// After deferred destruction and scene changes.
    virtual void OnEndOfFrame() {}
    /// Lower runs first within each stage.
    virtual int order() const { return 0; }
};

}  // namespace hw
