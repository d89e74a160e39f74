/*
 * Keeps a slider's value inside its range and mirrors it in the anchors of the fill and handle.
 * Pointer positions become a fraction of the screen rectangle, then a value, and reach Apply like
 * the setters' values do. Apply constrains and stores the value, moves the visuals and finally
 * runs the change hook, so listeners see a finished state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace hw {

float Slider::Constrain(float value) const {
    // NaN would pass through std::clamp unchanged, so non-finite input, including positive
    // infinity, becomes m_MinValue.
    if (!std::isfinite(value)) value = m_MinValue;
    // std::clamp requires ordered bounds, and the minimum may be set above the maximum.
    const float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
    value = std::clamp(value, lo, hi);
    return m_WholeNumbers ? std::round(value) : value;
}

float Slider::normalizedValue() const {
    // An empty range would make the interpolation divide by zero.
    return Approximately(m_MinValue, m_MaxValue) ? 0.0f
                                                 : Clamp01(InverseLerp(m_MinValue, m_MaxValue, m_Value));
}

void Slider::Apply(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != m_Value;
    m_Value = constrained;
    // Visuals refresh even when the value stays the same, because a new limit moves its place in
    // the range: 5 sits at 0.5 in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke();
}

void Slider::SetValue(float value) {
    Apply(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Apply(value, false);
}
void Slider::SetNormalizedValue(float normalized) {
    SetValue(LerpUnclamped(m_MinValue, m_MaxValue, Clamp01(normalized)));
}

void Slider::SetMinValue(float value) {
    m_MinValue = value;
    Apply(m_Value, true);
}

void Slider::SetMaxValue(float value) {
    m_MaxValue = value;
    Apply(m_Value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_WholeNumbers = whole;
    Apply(m_Value, true);
}

void Slider::OnCreate() {
    // No hook runs for this first clamp, which also brings the visuals in line with the loaded
    // value.
    Apply(m_Value, false);
}

void Slider::FollowPointer(const PointerEvent& e) {
    // The rectangle is in screen pixels, like the pointer. With a left edge at 100 and a width of
    // 200, a pointer at x 150 gives 0.25, or 0.75 for RightToLeft. Points beyond the ends are
    // clamped in SetNormalizedValue.
    const Rect r = UiFrame::Of(sceneObject()).screenRect();
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (e.position.x - r.x) / r.width : 0.0f;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? 1.0f - (e.position.x - r.x) / r.width : 0.0f;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? (e.position.y - r.y) / r.height : 0.0f;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? 1.0f - (e.position.y - r.y) / r.height : 0.0f;
            break;
    }
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // At t 0.25 a reversed fill spans 0.75 to 1, growing from the far end. The anchors on the
        // other axis stay untouched.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = reversed ? 1.0f - t : t;
        handle->anchorMax[axis] = handle->anchorMin[axis];
    }
}

void Slider::Describe(TypeBuilder<Slider>& type) {
    type.Field("minValue", &Slider::m_MinValue)
        .Field("maxValue", &Slider::m_MaxValue)
        .Field("value", &Slider::m_Value)
        .Field("wholeNumbers", &Slider::m_WholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
    type.Op("SetValue", &Slider::SetValue).Op("SetMaxValue", &Slider::SetMaxValue);
    type.State("normalizedValue", [](const Slider& s) { return s.normalizedValue(); });
}

}  // namespace hw
