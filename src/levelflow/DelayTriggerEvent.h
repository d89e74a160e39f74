#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneObject;
class TextLabel;

/// Invokes `Events` a given time after `TriggerEvent(time)`, counting down on `TimerText` (shown in
/// whole seconds, rounded) when one is set.
///
/// The countdown shows its label every frame it runs and hides it when it reaches 0. The panel the
/// label sits in (its parent, unless that is the canvas itself) is shown with it; when the countdown
/// had to switch the panel on, it switches it off again as it ends: on reaching 0, and when the
/// countdown is stopped by this object going inactive (a goal reached, the level left), which also
/// hides the label. A panel that was already showing is left showing.
class DelayTriggerEvent final : public Component {
public:
    EventHook Events;
    /// The countdown display; empty for a silent wait.
    Ref<TextLabel> TimerText;

    void TriggerEvent(float time);

    static void Describe(TypeBuilder<DelayTriggerEvent>& type);

    void OnDeactivate() override;

private:
    Routine Countdown(float time);
    Routine SilentWait(float time);
    void Show(long value);
    /// The label's panel, or nullptr when the label sits straight on a canvas (or has no parent).
    SceneObject* Panel() const;
    /// Shows the label and its panel (remembering whether the panel had to be switched on).
    void ShowDisplay();
    /// Hides the label, and the panel when the countdown switched it on.
    void HideDisplay();
    long m_Shown = -1;
    int m_Counting = 0;  // countdowns running (a second TriggerEvent runs next to the first)
    bool m_ShowedPanel = false;
};

}  // namespace hw
