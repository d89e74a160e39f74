/*
 * Decides whether a control accepts presses from its own switch, its active state and the panel
 * groups on it and above it.
 */
#include "platform/ui/UiControl.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/PanelGroup.h"

namespace hw {

bool UiControl::IsInteractable() const {
    return interactable && isActiveAndEnabled() && PanelGroup::InteractionAllowedAt(sceneObject());
}

void UiControl::Describe(TypeBuilder<UiControl>& type) {
    type.Field("interactable", &UiControl::interactable);
    type.State("pressed", [](const UiControl& c) { return c.isPressed(); });
}

}  // namespace hw
