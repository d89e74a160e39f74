/*
 * Bakes a TrueType font into one coverage image and lays its glyphs out for the renderer. Load
 * packs the bitmaps with stb_truetype and fills the glyph table, which GlyphFor and MeasureLine
 * then read. Text is walked through NextCodePoint, so measuring and drawing agree on where
 * characters start.
 */
#include "app/hollowick/FontAtlas.h"

#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace hw {

bool FontAtlas::Load(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot open the font " + path;
        return false;
    }
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    // The empty test comes first because stb reads the header bytes without being told the file's
    // length.
    if (file.empty() || stbtt_GetNumberOfFonts(file.data()) < 1 ||
        !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
        problem = path + " is not a TrueType font";
        return false;
    }

    m_Width = 1024;
    m_Height = 1024;
    m_Coverage.assign(static_cast<std::size_t>(m_Width) * m_Height, 0);
    stbtt_pack_context pack;
    std::array<stbtt_packedchar, kCodePointCount> packed{};
    // stb writes straight into m_Coverage. The one-pixel padding keeps linear filtering from
    // picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pack, m_Coverage.data(), m_Width, m_Height, 0, 1, nullptr)) {
        problem = "cannot pack the font " + path;
        return false;
    }
    // 2×2 oversampling keeps small scaled-down labels crisp with linear filtering.
    stbtt_PackSetOversampling(&pack, 2, 2);
    const int ok = stbtt_PackFontRange(&pack, file.data(), 0, kBakedPixelHeight, kFirstCodePoint,
                                       kCodePointCount, packed.data());
    stbtt_PackEnd(&pack);
    if (!ok) {
        problem = "the font " + path + " does not fit its atlas";
        return false;
    }

    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    m_Ascent = static_cast<float>(ascent) * scale;
    m_Descent = static_cast<float>(descent) * scale;
    m_LineGap = static_cast<float>(gap) * scale;

    for (int i = 0; i < kCodePointCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // The pen starts at 0, 0 for each glyph, because the call advances x; the quad is then
        // relative to the pen.
        stbtt_GetPackedQuad(packed.data(), m_Width, m_Height, i, &x, &y, &q, 0);
        Glyph& g = m_Glyphs[static_cast<std::size_t>(i)];
        g.u0 = q.s0;
        g.v0 = q.t0;
        g.u1 = q.s1;
        g.v1 = q.t1;
        // stb measures y down from the baseline; the UI counts up.
        g.x0 = q.x0;
        g.x1 = q.x1;
        // Negating also swaps the edges: a quad from -30 to 5 in stb's terms becomes y0 = -5, y1 =
        // 30.
        g.y0 = -q.y1;
        g.y1 = -q.y0;
        g.advance = packed[static_cast<std::size_t>(i)].xadvance;
    }
    return true;
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(std::uint32_t codePoint) const {
    if (codePoint < kFirstCodePoint || codePoint >= kFirstCodePoint + kCodePointCount) codePoint = '?';
    return m_Glyphs[codePoint - kFirstCodePoint];
}

float FontAtlas::MeasureLine(std::string_view text, float pixelHeight) const {
    // Glyph metrics are in baked pixels, so a 24-pixel label scales them by 24 / 48 = 0.5.
    const float scale = pixelHeight / kBakedPixelHeight;
    float width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') break;
        width += GlyphFor(cp).advance * scale;
    }
    return width;
}

// The caller must pass i < text.size(); i moves on by at least one byte, so decoding loops end.
std::uint32_t FontAtlas::NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra == 0) {
        ++i;
        return lead;
    }
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits from the lead: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh
            // next time.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace hw
