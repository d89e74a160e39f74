/*
 * Turns one pointer's position into two virtual axis values. A press claims the stick, drags
 * recompute the value from the pointer's position, and a release or deactivation frees it. They
 * all finish in Write, so the stored value, the axes and the handle change together.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace hw {

void Joystick::OnPointerPress(const PointerEvent& e) {
    if (m_Pointer != -2) return;  // a second finger on the stick does not take it over
    m_Pointer = e.pointerId;
    Follow(e.position);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (e.pointerId == m_Pointer) Follow(e.position);
}

void Joystick::OnPointerRelease(const PointerEvent& e) {
    if (e.pointerId != m_Pointer) return;
    m_Pointer = -2;
    Write(Vec2(0.0f));
}

void Joystick::OnDeactivate() {
    // An idle stick writes nothing here, so switching it off leaves the axes as they are.
    if (m_Pointer == -2 && m_Value == Vec2(0.0f)) return;
    m_Pointer = -2;
    Write(Vec2(0.0f));
}

void Joystick::Follow(Vec2 screenPoint) {
    const UiFrame frame = UiFrame::Of(sceneObject());
    const RectTransform* layout = GetComponent<RectTransform>();
    const Vec2 pivot = layout ? layout->pivot : Vec2(0.5f);
    const Vec2 centre =
        frame.ToScreen(Vec2(frame.rect.x, frame.rect.y) + pivot * Vec2(frame.rect.width, frame.rect.height));
    // At scale 2 a range of 100 units spans 200 pixels, so a pointer 50 pixels right of the pivot
    // gives 0.25. A mirrored canvas still yields a positive range.
    const float rangePixels = movementRange * std::abs(frame.scale.x);
    Vec2 v = rangePixels > 0 ? (screenPoint - centre) / rangePixels : Vec2(0.0f);
    const float length = Magnitude(v);
    // Shortening the vector keeps its direction: (3, 4) becomes (0.6, 0.8).
    if (length > 1.0f) v /= length;
    if (length < deadZone) v = Vec2(0.0f);
    Write(v);
}

void Joystick::Write(Vec2 value) {
    m_Value = value;
    VirtualControls& controls = InputSystem::Current().virtualControls();
    controls.SetAxis(horizontalAxis, value.x);
    controls.SetAxis(verticalAxis, value.y);
    if (RectTransform* h = handle.get()) h->anchoredPosition = value * movementRange;
}

void Joystick::Describe(TypeBuilder<Joystick>& type) {
    type.Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis)
        .Field("movementRange", &Joystick::movementRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("handle", &Joystick::handle);
    type.State("value", [](const Joystick& j) { return Json{j.value().x, j.value().y}; });
}

}  // namespace hw
