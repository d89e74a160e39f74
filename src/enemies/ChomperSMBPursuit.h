#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The chase: each update steers the chomper to its slot round the hero, bites when close enough
/// and gives up when the hero is lost or the path does not reach it.
class ChomperSMBPursuit final : public StateBehaviour {
public:
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBPursuit>&) {}
};

}  // namespace hw
