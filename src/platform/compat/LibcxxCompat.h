#pragma once
// Included ahead of every source of the web build (emscripten's libc++ 13), which lacks
// std::bit_cast and the shortest round-trip std::to_chars for floats. Newer libc++ and libstdc++
// never see these definitions.
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <version>
#endif
#if defined(__EMSCRIPTEN__) && defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace hw_compat {

/// The shortest digits that read back as `value`, in the form std::to_chars picks: fixed or
/// scientific, whichever is shorter, fixed on a tie. `digits` is the largest count to try.
template <class T>
to_chars_result ShortestChars(char* first, char* last, T value, int digits) {
    char sci[40];
    if (!isfinite(value)) {
        const char* text = isnan(value) ? (signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
        const size_t n = strlen(text);
        if (last - first < static_cast<ptrdiff_t>(n)) return {last, errc::value_too_large};
        memcpy(first, text, n);
        return {first + n, errc()};
    }
    if (value == 0) {
        const char* text = signbit(value) ? "-0" : "0";
        const size_t n = strlen(text);
        if (last - first < static_cast<ptrdiff_t>(n)) return {last, errc::value_too_large};
        memcpy(first, text, n);
        return {first + n, errc()};
    }
    for (int precision = 1; precision <= digits; ++precision) {
        snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(value));
        const bool same = is_same_v<T, float> ? strtof(sci, nullptr) == value : strtod(sci, nullptr) == value;
        if (same || precision == digits) break;
    }
    // sci is [-]d[.ddd]e±XX: split it into sign, digits and exponent.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    char mantissa[24];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') mantissa[count++] = *p;
    const int exponent = atoi(p + 1);

    char fixed[64];
    int f = 0;
    if (negative) fixed[f++] = '-';
    if (exponent >= count - 1) {
        // A whole number in fixed form shows its exact value, as many digits as the padded shortest.
        f = snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
    } else if (exponent >= 0) {
        for (int i = 0; i < count; ++i) {
            fixed[f++] = mantissa[i];
            if (i == exponent) fixed[f++] = '.';
        }
    } else {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
        for (int i = 0; i < count; ++i) fixed[f++] = mantissa[i];
    }
    const int s = static_cast<int>(strlen(sci));
    const char* text = f <= s ? fixed : sci;
    const int n = f <= s ? f : s;
    if (last - first < n) return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc()};
}

}  // namespace hw_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return hw_compat::ShortestChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return hw_compat::ShortestChars(first, last, value, 17);
}

}  // namespace std
#endif
