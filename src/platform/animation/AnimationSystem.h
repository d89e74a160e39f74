#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;
class StateMachine;

/// Updates the active state machines: those in AnimatePhysics mode once per physics step (in step
/// time, before the simulation), the others once per frame after the frame hooks and routines, in
/// scaled frame time. Neither runs while the time scale is 0: no step is taken and the frame time is 0.
class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);

    void OnStepAnimate() override;
    void OnFrameAnimate() override;

    /// State machines join when activated and leave when deactivated; either may happen during an
    /// update (a clip event activating another object): a machine that joins runs from the next pass.
    void Add(StateMachine& machine);
    void Remove(StateMachine& machine);
    std::size_t machineCount() const { return m_Machines.size() - m_Holes; }

private:
    void Update(bool physicsStep);
    Engine& m_Engine;
    std::vector<StateMachine*> m_Machines;
    std::size_t m_Holes = 0;
    bool m_Walking = false;
};

}  // namespace hw
