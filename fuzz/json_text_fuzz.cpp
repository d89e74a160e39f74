// libFuzzer target for the JSON reader every file goes through. Beyond "no crash, no stack overflow"
// it checks the reader's contract: a refusal is one line with the position first and leaves the
// value null; an accepted text prints and parses back to the same value; quotes of any value or text
// stay short, on one line, and never split a UTF-8 sequence.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/engine/JsonText.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

/// True when the byte at `cut` continues a sequence whose lead lies before it (stray continuation
/// bytes, which no lead claims, are no sequence and may be cut anywhere).
bool SplitsSequence(std::string_view whole, std::size_t cut) {
    if (cut >= whole.size() || !IsContinuation(static_cast<unsigned char>(whole[cut]))) return false;
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const auto byte = static_cast<unsigned char>(whole[cut - back]);
        if (IsContinuation(byte)) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

/// A quote of `whole`: short, on one line, and cut (if at all) at a character boundary.
void CheckShort(const std::string& quote, std::string_view whole) {
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    for (char c : quote) hw::fuzz::Check(!IsControl(static_cast<unsigned char>(c)), "a quote stays on one line");
    // Each byte kept is at most an escape of six characters.
    hw::fuzz::Check(quote.size() <= 6 * hw::JsonText::kMaxQuoted + kEllipsis.size(), "a quote is cut short");
    const bool hasControl = std::any_of(whole.begin(), whole.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
    if (whole.size() <= hw::JsonText::kMaxQuoted && !hasControl) {
        hw::fuzz::Check(quote == whole, "a short quote is the text itself");
        return;
    }
    if (whole.size() > hw::JsonText::kMaxQuoted) {
        hw::fuzz::Check(quote.size() >= kEllipsis.size() &&
                            std::string_view(quote).substr(quote.size() - kEllipsis.size()) == kEllipsis,
                        "a cut quote ends with an ellipsis");
        if (!hasControl) {
            const std::size_t cut = quote.size() - kEllipsis.size();
            hw::fuzz::Check(whole.substr(0, cut) == std::string_view(quote).substr(0, cut), "a cut quote is a prefix");
            hw::fuzz::Check(!SplitsSequence(whole, cut), "a cut never splits a UTF-8 sequence");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool refuseRepeatedKeys : {false, true}) {
        hw::Json value;
        std::string problem;
        if (hw::JsonText::Parse(text, value, problem, refuseRepeatedKeys)) {
            hw::fuzz::Check(problem.empty(), "an accepted text reports no problem");
            hw::Json again;
            std::string second;
            hw::fuzz::Check(hw::JsonText::Parse(value.dump(), again, second, refuseRepeatedKeys) && again == value,
                            "an accepted value prints and parses back the same");
            const std::string quote = hw::JsonText::Quote(value);
            CheckShort(quote, value.dump());
        } else {
            hw::fuzz::Check(value.is_null(), "a refused text leaves the value null");
            hw::fuzz::CheckOneProblemLine(problem, problem.rfind("field ", 0) == 0 ? "field " : "line ");
        }
    }
    CheckShort(hw::JsonText::Shorten(text), text);
    return 0;
}
