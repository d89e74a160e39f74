#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class ActionTrigger;
class StateMachine;

/// A non-player character that plays named animation actions: each action is a state of its state
/// machine, entered with a short cross-fade while the bool "Action" is on. One `ActionTrigger` at a
/// time is the character's current action; setting another replaces it (the old one's end hook fires
/// first). The dialogue box shows `CharacterName` for its lines.
class HumanoidBehavior final : public Component {
public:
    /// Cross-fade into an action's state, in seconds (fixed time).
    static constexpr float kActionCrossFade = 0.1f;
    static constexpr std::string_view kActionParameter = "Action";

    std::string CharacterName;
    /// The action the character returns to (at its first frame, and at a conversation's end).
    Ref<ActionTrigger> DefaultAction;
    /// Name of the action being played ("" before the first).
    std::string ActionPerforming;
    /// The action that started it; empty before the first.
    Ref<ActionTrigger> CurrentTrigger;

    /// Binds the state machine on this object and sets the default action. Runs before the first frame.
    void Init();
    void SetDefaultState();
    /// Replaces the current action: the previous trigger's end hook (its state machine untouched),
    /// then a 0.1 s cross-fade to the state named `action` with "Action" on.
    void SetAction(const std::string& action, ActionTrigger* trigger);
    /// "Action" off: the state machine leaves the action by its own transitions.
    void StopAction();

    /// The character's state machine, bound on first use (actions may be set before the first frame).
    StateMachine* animator();

    static void Describe(TypeBuilder<HumanoidBehavior>& type);

    void OnStart() override;

private:
    Ref<StateMachine> m_Animator;
    bool m_ReportedNoAnimator = false;
};

}  // namespace hw
