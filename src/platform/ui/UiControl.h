#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// One pointer's part in a press: which pointer (a finger id, or −1 for the mouse), where it is now
/// and where it went down, in screen pixels.
struct PointerEvent {
    int pointerId = -1;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
};

/// A UI element that reacts to the pointer: buttons, sliders, the on-screen joystick and buttons.
/// The UI system finds the control for a press by walking up from the topmost graphic under the
/// pointer, so a control's children (its caption, its icon) pass presses on to it. Several
/// pointers may hold one control at once.
class UiControl : public Component {
public:
    bool interactable = true;

    /// Interactable, active and enabled, and not switched off by an enclosing panel group.
    bool IsInteractable() const;
    /// Some pointer went down on it and has not been lifted.
    bool isPressed() const { return m_PressCount > 0; }
    int pressCount() const { return m_PressCount; }

    /// Called by the UI system, in this order for a pointer: press, drags while it moves, release
    /// (also when the press is cancelled), then click if it was lifted over the same control and
    /// the control is still interactable.
    virtual void OnPointerPress(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerRelease(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}

    static void Describe(TypeBuilder<UiControl>& type);

private:
    friend class UiSystem;
    int m_PressCount = 0;
};

}  // namespace hw
