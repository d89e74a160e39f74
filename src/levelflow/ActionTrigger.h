#pragma once
#include <string>

#include "core/IUpdateOptimizer.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class HumanoidBehavior;
class Transform;

/// One authored action of a character: the state to play, an optional marker the character is
/// pinned to for the first half second while the new animation settles (the placement hold, run from
/// the hub's frame tick list only while it lasts), and start and end hooks. Scene hooks and dialogue
/// lines start it with `SetAction()`.
class ActionTrigger final : public Component, public IUpdateOptimizer {
public:
    /// Length of the placement hold in seconds of game time.
    static constexpr float kPositionSetTime = 0.5f;

    /// Name of the character's animation state to play.
    std::string ActionToPerform;
    Ref<HumanoidBehavior> Behavior;
    /// Where the character is held while the action starts; empty for no hold.
    Ref<Transform> TeleportPosition;
    /// The placement hold is over (or never started).
    bool PositionSet = false;
    EventHook OnActionStart;
    /// Invoked when the action ends or another action of the same character replaces it.
    EventHook OnActionEnd;

    void SetAction();
    /// One frame of the placement hold.
    void TickUpdate() override;
    /// Puts TickUpdate on the hub's frame tick list; a trigger already on it is not added again.
    void AddUpdate() override;
    void RemoveUpdate() override;
    /// With `OnlyEvents` false the character's "Action" goes off first; then the end hook.
    void StopAction(bool OnlyEvents);
    /// "Action" off on the character's state machine; no hook.
    void Stop_Dialogues();

    float timer() const { return m_Timer; }
    bool holding() const { return m_Registered; }

    static void Describe(TypeBuilder<ActionTrigger>& type);

    void OnDestroy() override;

private:
    float positionSetTimer = kPositionSetTime;
    float m_Timer = 0.0f;
    bool m_Registered = false;
};

}  // namespace hw
