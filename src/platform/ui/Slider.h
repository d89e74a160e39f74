#pragma once
#include <cstdint>

#include "platform/engine/EventHook.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiControl.h"

namespace hw {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

HW_ENUM_NAMES(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
              {"RightToLeft", SliderDirection::RightToLeft}, {"BottomToTop", SliderDirection::BottomToTop},
              {"TopToBottom", SliderDirection::TopToBottom});

/// A value between `minValue` and `maxValue` (whole numbers only when `wholeNumbers`), shown by
/// stretching `fillRect` and placing `handleRect` along the slider's own rectangle, and set by
/// pressing or dragging along it while interactable.
///
/// `onValueChanged` runs when the value actually changes: through SetValue, a drag, or a range
/// change that clamps it; never for SetValueWithoutNotify. The value in content is clamped to the
/// range when the slider is created.
class Slider final : public UiControl {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    EventHook onValueChanged;

    float value() const { return m_Value; }
    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    bool wholeNumbers() const { return m_WholeNumbers; }
    /// Where the value sits in the range, 0..1 (0 for an empty range).
    float normalizedValue() const;

    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized);
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);

    void OnCreate() override;
    void OnPointerPress(const PointerEvent& e) override { FollowPointer(e); }
    void OnPointerDrag(const PointerEvent& e) override { FollowPointer(e); }

    static void Describe(TypeBuilder<Slider>& type);

private:
    float Constrain(float value) const;
    void Apply(float value, bool notify);
    void FollowPointer(const PointerEvent& e);
    void UpdateVisuals();

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_Value = 0.0f;
    bool m_WholeNumbers = false;
};

}  // namespace hw
