#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class TextLabel;

/// Invokes `Events` a given time after `TriggerEvent(time)`, counting down on `TimerText` (shown in
/// whole seconds, rounded) when one is set.
class DelayTriggerEvent final : public Component {
public:
    EventHook Events;
    /// The countdown display; empty for a silent wait.
    Ref<TextLabel> TimerText;

    void TriggerEvent(float time);

    static void Describe(TypeBuilder<DelayTriggerEvent>& type);

private:
    Routine Countdown(float time);
    Routine SilentWait(float time);
    void Show(long value);
    long m_Shown = -1;
};

}  // namespace hw
