#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Button;
class ConditionalTriggerEvents;

/// A context button (shown when the hero stands somewhere): `AssignEvents()` shows `Button` and makes
/// this relay its only run-time listener; the click fires `OnButtonClick` (and the attached
/// conditional hook) once, then takes the listener off and hides the button again.
class ButtonEventsAssign final : public Component {
public:
    Ref<hw::Button> Button;
    EventHook OnButtonClick;
    Ref<ConditionalTriggerEvents> ConditionalEvents;

    void AssignEvents();
    /// The click.
    void Events();
    void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents = nullptr; }

    static void Describe(TypeBuilder<ButtonEventsAssign>& type);
};

}  // namespace hw
