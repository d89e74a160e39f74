#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hw {

/// The game's few ways of turning numbers into label text. The `Assign…` forms overwrite `out` in
/// place, so a label refreshed every frame (a countdown) reuses its buffer and allocates nothing once
/// the buffer is large enough.
class TextFormat {
public:
    /// Decimal, with a leading '-' for negatives: 500 → "500", -30 → "-30".
    static std::string Int(int value);
    static void AssignInt(std::string& out, int value);

    /// The shortest decimal text that reads back as the same float: 2.5 → "2.5", 0.1f → "0.1",
    /// 3 → "3". Non-finite values read "NaN", "Infinity" and "-Infinity".
    static std::string Float(float value);

    /// Rounded to a whole number, halves away from zero (2.5 → 3, -2.5 → -3, 0.4 → 0); values beyond
    /// the int range saturate and NaN reads 0.
    static int RoundWhole(float value);
    /// `value` rounded as above, in decimal, with no decimals: 2.6 → "3".
    static void AssignRounded(std::string& out, float value);

    /// Unicode code points in UTF-8 `text`: continuation bytes belong to the code point before them
    /// (a stray one at the very start counts as a code point of its own).
    static std::size_t CodePointCount(std::string_view text);
    /// The byte length of the first `count` code points of `text` (all of it when shorter), so
    /// typing shows whole characters, never half a multi-byte one.
    static std::size_t CodePointPrefixBytes(std::string_view text, std::size_t count);
};

}  // namespace hw
