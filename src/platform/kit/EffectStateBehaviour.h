#pragma once
#include <string>
#include <vector>

#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// One effect event a state plays, by name, optionally inverted (every target switched the other way).
struct EffectEventCall {
    std::string eventName;
    bool inverted = false;

    static void Describe(RecordBuilder<EffectEventCall>& b) {
        b.Field("eventName", &EffectEventCall::eventName).Field("inverted", &EffectEventCall::inverted);
    }
};

/// On a state of a character's state machine: plays `enterEvents` on the linked effect table when the
/// state starts and `exitEvents` when it stops. With `Use_customEvent` the exit plays nothing and
/// instead, once per exit event, calls ResetBoss on the chomper brain of the machine's object; a
/// machine whose object has no such brain logs that once and does nothing.
class EffectStateBehaviour final : public StateBehaviour {
public:
    std::vector<EffectEventCall> enterEvents;
    std::vector<EffectEventCall> exitEvents;
    bool Use_customEvent = false;

    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<EffectStateBehaviour>& b) {
        b.Field("enterEvents", &EffectStateBehaviour::enterEvents)
            .Field("exitEvents", &EffectStateBehaviour::exitEvents)
            .Field("Use_customEvent", &EffectStateBehaviour::Use_customEvent);
    }

private:
    void Play(StateMachine& machine, const std::vector<EffectEventCall>& calls);
    bool m_ReportedNoTable = false;
    bool m_ReportedNoBrain = false;
};

}  // namespace hw
