#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hw {

using Json = nlohmann::json;

/// JSON text that comes from outside the program (content files, the preference store, sound
/// presets) read without trusting it. Nothing here throws: every failure becomes one problem text,
/// and whatever a message quotes from the file is cut short.
///
/// Nesting is refused beyond kMaxDepth before anything is built, because copying, printing and
/// destroying a value recurse once per level: a hand-made file of 100,000 brackets would otherwise
/// overflow the stack wherever the value is next touched.
class JsonText {
public:
    /// Arrays and objects inside each other, counting the outermost as 1.
    static constexpr int kMaxDepth = 256;
    /// Bytes of file content a message quotes before it ends the quote with "…".
    static constexpr std::size_t kMaxQuoted = 80;

    /// Parses `text` into `out`. On failure returns false, leaves `out` null and sets `problem` to
    /// "line L, column C: what is wrong" (a syntax error, a number beyond the double range, nesting
    /// deeper than kMaxDepth). With `refuseRepeatedKeys` a key given twice in one object is a problem
    /// too ("field "x" given twice", without a position); otherwise the last one counts.
    static bool Parse(std::string_view text, Json& out, std::string& problem,
                      bool refuseRepeatedKeys = false);

    /// Reads the file at `path` whole and parses it. On failure `problem` reads
    /// "NAME: line L, column C: what is wrong" or "NAME: cannot open the file" (or "cannot read the
    /// file", "is a folder, not a file"), where NAME is
    /// `shownName`, or `path` when that is empty.
    static bool ReadFile(const std::string& path, Json& out, std::string& problem,
                         const std::string& shownName = {});

    /// `value` as compact JSON for a message, cut to kMaxQuoted characters. Costs time in the length
    /// of the quote, not of the value, and does not recurse deeper than the quote is long.
    static std::string Quote(const Json& value);
    /// `text` itself when it has at most kMaxQuoted bytes, else its first kMaxQuoted bytes
    /// (never splitting a UTF-8 sequence) followed by "…". Control characters are written as JSON
    /// escapes ("\n", "\u0001"), so a key or name holding a line break cannot split a message line.
    static std::string Shorten(std::string_view text);
    /// `text` whole, with its control characters written as JSON escapes as Shorten writes them.
    static std::string EscapeControls(std::string_view text);
};

}  // namespace hw
