#pragma once
// HW_ADDRESS_SANITIZER is defined when the build runs under AddressSanitizer (the dev preset), for the
// code that helps it see what it could not on its own: poisoned slabs, libraries kept for the leak
// check. GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HW_ADDRESS_SANITIZER 1
#endif
#endif
