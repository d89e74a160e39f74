#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Each activation invokes `OnEnableEvent` after `EnableDelay` seconds of game time; deactivating the
/// object before then drops that call.
class EventTriggersDelay final : public Component {
public:
    float EnableDelay = 0.0f;
    EventHook OnEnableEvent;

    static void Describe(TypeBuilder<EventTriggersDelay>& type);

    void OnActivate() override;

private:
    Routine DelayedEnable(float delay);
};

}  // namespace hw
