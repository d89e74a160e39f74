#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class ConditionalTriggerEvents;

/// A trigger zone: for each tag of `TriggerTags` that an entering (leaving) collider's own object
/// carries, invokes the enter (exit) hook and the attached conditional hook. Leaving also hides the
/// context button of a `ButtonEventsAssign` on the same object. A tag listed twice reacts twice.
class TriggerEvents final : public Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    EventHook OnTriggerEnterEvent;
    EventHook OnTriggerExitEvent;
    /// Attached at run time; empty slots are skipped.
    Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
    Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
    void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents = nullptr; }
    void RemoveOnExitConditionalEvent() { OnExitConditionalEvents = nullptr; }

    static void Describe(TypeBuilder<TriggerEvents>& type);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hw
