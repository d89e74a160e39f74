/*
 * Converts keys to their names and back through one table, where the entry at position i names the
 * key with value i. A key inserted in the enumeration needs its name at the same place here:
 * otherwise later names shift by one and the last entry is a null pointer.
 */
#include "platform/input/KeyCode.h"

#include <array>

#include "platform/input/EqualsIgnoringCase.h"

namespace hw {
namespace {

// Indexed by the enumeration's value; the test of every name's round trip keeps the two in step.
// clang-format off
constexpr std::array<const char*, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma", "Period",
    "Slash", "BackQuote",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9",
    "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadEnter", "KeypadPeriod",
};
// clang-format on

}  // namespace

const char* KeyCodeName(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // The index is unsigned, so this one comparison covers every value outside the table.
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Starts at 1 so that "None" matches nothing and ends in the empty result; "space" matches at
    // 37, the value of `KeyCode::Space`.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

}  // namespace hw
