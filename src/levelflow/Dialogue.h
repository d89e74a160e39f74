#pragma once
#include <string>

#include "levelflow/ActionTrigger.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// One line of a conversation: its text, an optional action started when it is shown, and a hook
/// invoked when it is shown.
struct Dialogue {
    std::string sentences;
    Ref<ActionTrigger> Actions;
    EventHook TriggerEvents;

    static void Describe(RecordBuilder<Dialogue>& b) {
        b.Field("sentences", &Dialogue::sentences)
            .Field("Actions", &Dialogue::Actions)
            .Field("TriggerEvents", &Dialogue::TriggerEvents);
    }
};

}  // namespace hw
