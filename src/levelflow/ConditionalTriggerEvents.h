#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A hook that other relays fire when it is attached to them (trigger zones, context buttons).
class ConditionalTriggerEvents final : public Component {
public:
    EventHook OnTriggerEvent;

    void OnEvent() { OnTriggerEvent.Invoke(); }

    static void Describe(TypeBuilder<ConditionalTriggerEvents>& type) {
        type.Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent);
        type.Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
    }
};

}  // namespace hw
