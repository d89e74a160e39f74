#pragma once
#include <string>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiControl.h"

namespace hw {

/// The on-screen stick: while a pointer holds it, the offset of the pointer from the stick's pivot,
/// divided by `movementRange` (layout units) and kept inside the unit circle, is written to the
/// virtual axes `horizontalAxis` and `verticalAxis`; on release (or when the stick is switched off)
/// both go back to 0. The game reads them from the next frame on, like every virtual control.
/// `handle` (optional) follows the thumb.
class Joystick final : public UiControl {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 100.0f;
    /// Offsets shorter than this fraction of the range read as 0.
    float deadZone = 0.0f;
    Ref<RectTransform> handle;

    /// The stick's current value, each axis in [−1, 1].
    Vec2 value() const { return m_Value; }

    void OnPointerPress(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerRelease(const PointerEvent& e) override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<Joystick>& type);

private:
    void Follow(Vec2 screenPoint);
    void Write(Vec2 value);

    Vec2 m_Value{0.0f};
    int m_Pointer = -2;  // the pointer steering the stick; −2 while free
};

}  // namespace hw
