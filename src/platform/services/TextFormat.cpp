/*
 * Turns numbers into text through small stack buffers, and measures UTF-8 text by counting the
 * bytes that start a code point. The integer forms share AssignInt, and AssignRounded passes
 * through RoundWhole first.
 */
#include "platform/services/TextFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace hw {
namespace {

// A continuation byte of a UTF-8 sequence (10xxxxxx).
bool Continues(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::string TextFormat::Int(int value) {
    std::string out;
    AssignInt(out, value);
    return out;
}

void TextFormat::AssignInt(std::string& out, int value) {
    // The longest int, "-2147483648", takes 11 characters. The end comes from the returned pointer
    // because to_chars writes no terminator.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.assign(buffer, result.ptr);
}

std::string TextFormat::Float(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int TextFormat::RoundWhole(float value) {
    if (std::isnan(value)) return 0;
    // Widened to double because a float cannot hold the largest int exactly. Infinities are caught
    // by the two limits below, which also keep the cast in range.
    const double rounded = std::round(static_cast<double>(value));  // halves away from zero
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

void TextFormat::AssignRounded(std::string& out, float value) {
    AssignInt(out, RoundWhole(value));
}

std::size_t TextFormat::CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!Continues(static_cast<unsigned char>(text[i])) || i == 0) ++count;
    return count;
}

// Stops at the start of the code point after the wanted ones, so trailing continuation bytes are
// included: "aéb" with a count of 2 gives 3 bytes.
std::size_t TextFormat::CodePointPrefixBytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if (Continues(static_cast<unsigned char>(text[i])) && i != 0) continue;
        if (seen == count) return i;
        ++seen;
    }
    return text.size();
}

}  // namespace hw
