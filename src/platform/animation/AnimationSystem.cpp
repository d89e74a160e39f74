/*
 * Keeps a list of state machines and, in each pass, advances those whose update mode matches. A
 * machine stores its own position in the list, which makes removal cheap, so that index must
 * follow every move of its entry.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"

namespace hw {

AnimationSystem::AnimationSystem(Engine& engine) : m_Engine(engine) {
    m_Machines.reserve(256);
}

void AnimationSystem::Add(StateMachine& machine) {
    if (machine.m_SystemIndex >= 0) return;
    machine.m_SystemIndex = static_cast<std::int32_t>(m_Machines.size());
    m_Machines.push_back(&machine);
}

void AnimationSystem::Remove(StateMachine& machine) {
    const std::int32_t index = machine.m_SystemIndex;
    if (index < 0) return;
    machine.m_SystemIndex = -1;
    // Advance is still running over the list, so entries must keep their places: the slot is
    // emptied and closed up after the pass.
    if (m_Walking) {
        m_Machines[static_cast<std::size_t>(index)] = nullptr;
        ++m_Holes;
        return;
    }
    m_Machines[static_cast<std::size_t>(index)] = m_Machines.back();
    m_Machines.pop_back();
    // When the removed machine was the last entry, nothing moved and this index is past the end.
    if (static_cast<std::size_t>(index) < m_Machines.size()) m_Machines[index]->m_SystemIndex = index;
}

void AnimationSystem::OnStepAnimate() {
    Update(true);
}
void AnimationSystem::OnFrameAnimate() {
    Update(false);
}

void AnimationSystem::Update(bool physicsStep) {
    const float dt = m_Engine.time().deltaTime;
    if (dt == 0) return;
    const AnimationUpdateMode mode =
        physicsStep ? AnimationUpdateMode::AnimatePhysics : AnimationUpdateMode::Normal;
    m_Walking = true;
    const std::size_t count = m_Machines.size();
    // Goes by index, since an Add during Advance may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        StateMachine* machine = m_Machines[i];
        if (machine && machine->updateMode == mode) machine->Advance(dt);
    }
    m_Walking = false;
    if (m_Holes == 0) return;
    // Closes the gaps in order: [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
    std::size_t kept = 0;
    for (StateMachine* machine : m_Machines) {
        if (!machine) continue;
        machine->m_SystemIndex = static_cast<std::int32_t>(kept);
        m_Machines[kept++] = machine;
    }
    m_Machines.resize(kept);
    m_Holes = 0;
}

}  // namespace hw
