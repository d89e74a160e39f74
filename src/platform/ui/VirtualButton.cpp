/*
 * Turns pointer presses on a control into a press and a release of a named virtual button, sent on
 * only when the held state changes.
 */
#include "platform/ui/VirtualButton.h"

#include "platform/input/InputSystem.h"

namespace hw {

void VirtualButton::Set(bool held) {
    if (held == m_Held) return;
    m_Held = held;
    VirtualControls& controls = InputSystem::Current().virtualControls();
    if (held)
        controls.Press(buttonName);
    else
        controls.Release(buttonName);
}

void VirtualButton::OnPointerPress(const PointerEvent&) {
    Set(true);
}

void VirtualButton::OnPointerRelease(const PointerEvent&) {
    // Another finger may still be down: after two presses, lifting one leaves a count of 1 and the
    // button stays held.
    if (pressCount() == 0) Set(false);
}

void VirtualButton::OnDeactivate() {
    Set(false);
}

void VirtualButton::Describe(TypeBuilder<VirtualButton>& type) {
    type.Field("buttonName", &VirtualButton::buttonName);
    type.State("held", [](const VirtualButton& b) { return b.held(); });
}

}  // namespace hw
