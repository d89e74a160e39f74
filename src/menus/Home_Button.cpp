/*
 * Compares the button with the panels once at start and again each frame, so whatever opens or
 * closes a panel need not notify it.
 */
#include "menus/Home_Button.h"

#include "platform/engine/SceneObject.h"

namespace hw {

void Home_Button::Describe(TypeBuilder<Home_Button>& type) {
    type.Field("button", &Home_Button::button).Field("panels", &Home_Button::panels);
}

bool Home_Button::AnyPanelUp() const {
    for (const Ref<SceneObject>& panel : panels)
        if (const SceneObject* p = panel.get(); p && p->activeInHierarchy()) return true;
    return false;
}

void Home_Button::OnStart() {
    if (SceneObject* b = button.get()) b->SetActive(AnyPanelUp());
}

void Home_Button::OnFrame() {
    SceneObject* b = button.get();
    if (!b) return;
    const bool up = AnyPanelUp();
    // Tests the button's own flag, so SetActive is called only when the answer changes.
    if (b->activeSelf() != up) b->SetActive(up);
}

}  // namespace hw
