// libFuzzer target for the JSON reader every file goes through. Beyond "no crash, no stack overflow"
// it checks the reader's contract: a refusal is one line with the position first and leaves the
// value null; an accepted text prints and parses back to the same value; quotes of any value or text
// stay short and never split a UTF-8 sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/engine/JsonText.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void CheckShort(const std::string& quote, std::string_view whole) {
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    if (quote.size() <= hw::JsonText::kMaxQuoted) return;
    hw::fuzz::Check(quote.size() <= hw::JsonText::kMaxQuoted + kEllipsis.size(), "a quote is cut short");
    hw::fuzz::Check(std::string_view(quote).substr(quote.size() - kEllipsis.size()) == kEllipsis,
                    "a cut quote ends with an ellipsis");
    const std::size_t cut = quote.size() - kEllipsis.size();
    if (cut < whole.size()) {
        hw::fuzz::Check(!IsContinuation(static_cast<unsigned char>(whole[cut])),
                        "a cut never splits a UTF-8 sequence");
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
