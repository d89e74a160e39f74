#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Turns the object's life cycle into hooks: creation, each activation, the first frame, each
/// deactivation.
class EventTriggers final : public Component {
public:
    EventHook OnAwakeEvent;
    EventHook OnEnableEvent;
    EventHook OnStartEvent;
    EventHook OnDisableEvents;

    static void Describe(TypeBuilder<EventTriggers>& type);

    void OnCreate() override { OnAwakeEvent.Invoke(); }
    void OnActivate() override { OnEnableEvent.Invoke(); }
    void OnStart() override { OnStartEvent.Invoke(); }
    void OnDeactivate() override { OnDisableEvents.Invoke(); }
};

}  // namespace hw
