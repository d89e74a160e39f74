#pragma once
#include "platform/animation/StateBehaviour.h"

namespace hw {

/// On a creature's death state: leaving the state, or the state machine, swaps the creature for its
/// ragdoll (the ReplaceWithRagdoll of the machine's object).
class RagdollStateBehaviour final : public StateBehaviour {
public:
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateMachineExit(StateMachine& machine, int layer) override;

private:
    void Replace(StateMachine& machine);
    bool m_ReportedNone = false;
};

}  // namespace hw
