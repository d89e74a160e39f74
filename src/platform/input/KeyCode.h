#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hw {

/// Physical keys, named by what is printed on a US keyboard. `None` is no key; the values are dense so
/// per-key state lives in plain arrays of `kKeyCodeCount` entries.
// clang-format off
enum class KeyCode : std::uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, BackQuote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter, KeypadPeriod,
};
// clang-format on

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::KeypadPeriod) + 1;

/// The key's name as scripts and bindings spell it ("Escape", "Space", "A", "Alpha1", "UpArrow");
/// "None" for `KeyCode::None` and for values outside the enumeration.
const char* KeyCodeName(KeyCode key);

/// Inverse of `KeyCodeName`, ignoring letter case. "None" and unknown names give no key.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace hw
