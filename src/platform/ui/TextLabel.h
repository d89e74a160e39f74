#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/UiGraphic.h"

namespace hw {

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

HW_ENUM_NAMES(FontStyle, {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold},
              {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic});
HW_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
              {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
              {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
              {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
              {"LowerRight", TextAnchor::LowerRight});

/// A line (or lines, split at '\n') of text in its rectangle. Font size is in layout units. Labels
/// do not catch the pointer unless `raycastTarget` is switched on, so a caption never hides the
/// button or the screen area beneath it.
class TextLabel final : public UiGraphic {
public:
    TextLabel() { raycastTarget = false; }

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(TypeBuilder<TextLabel>& type) {
        type.Field("text", &TextLabel::text)
            .Field("fontSize", &TextLabel::fontSize)
            .Field("fontStyle", &TextLabel::fontStyle)
            .Field("alignment", &TextLabel::alignment);
        type.Op("SetText", &TextLabel::SetText);
    }
};

}  // namespace hw
