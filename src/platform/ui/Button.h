#pragma once
#include "platform/engine/EventHook.h"
#include "platform/ui/UiControl.h"

namespace hw {

/// A push button: `onClick` runs when a pointer goes down and comes up over it while it is
/// interactable. `onClick.RemoveAllListeners()` drops the listeners added at run time and keeps the
/// calls authored in content (author buttons whose listeners are replaced at run time without
/// authored calls).
class Button final : public UiControl {
public:
    EventHook onClick;

    /// Clicks it as a pointer would: runs `onClick` when the button is interactable.
    void Click();

    void OnPointerClick(const PointerEvent&) override { Click(); }

    static void Describe(TypeBuilder<Button>& type) {
        type.Field("onClick", &Button::onClick);
        type.Op("Click", &Button::Click);
    }
};

}  // namespace hw
