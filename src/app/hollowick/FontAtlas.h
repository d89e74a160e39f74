#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

/// A baked font: glyph boxes for code points 32–255 packed into one 8-bit coverage image, built with
/// stb_truetype from a TrueType file (DejaVu Sans here). Baked once at a large size and scaled to
/// each label's font size, so one atlas serves every size; text is laid out in pixels with y up.
class FontAtlas {
public:
    static constexpr int kFirstCodePoint = 32;
    static constexpr int kCodePointCount = 224;  // through U+00FF
    static constexpr float kBakedPixelHeight = 48.0f;

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v down the image
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen at the baseline, y up, baked pixels
        float advance = 0;
    };

    /// Bakes the font in `path`; false with `problem` set when the file is missing or not a font.
    bool Load(const std::string& path, std::string& problem);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    const std::vector<std::uint8_t>& coverage() const { return m_Coverage; }
    /// The glyph for a code point; code points outside the baked range show as '?'.
    const Glyph& GlyphFor(std::uint32_t codePoint) const;
    /// Baked-pixel metrics: ascent above and descent below the baseline (descent is negative).
    float ascent() const { return m_Ascent; }
    float descent() const { return m_Descent; }
    float lineGap() const { return m_LineGap; }

    /// Width in pixels of `text` at `pixelHeight` (one line; stops at a newline).
    float MeasureLine(std::string_view text, float pixelHeight) const;

    /// Decodes one UTF-8 code point at `i` and advances it; a malformed byte reads as U+FFFD.
    static std::uint32_t NextCodePoint(std::string_view text, std::size_t& i);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Coverage;
    std::array<Glyph, kCodePointCount> m_Glyphs{};
    float m_Ascent = 0, m_Descent = 0, m_LineGap = 0;
};

}  // namespace hw
