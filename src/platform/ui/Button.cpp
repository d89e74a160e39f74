/*
 * Runs the click hook only while the control is interactable.
 */
#include "platform/ui/Button.h"

namespace hw {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace hw
