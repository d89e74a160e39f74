#pragma once
#include <cstdint>
#include <string_view>

namespace hw {

/// The id of a parameter, state, full state path ("Layer.State") or tag: FNV-1a over the name's
/// bytes, as a signed int. The empty name is 0, which is also what an empty state info carries, so
/// no other name maps to 0. Compute ids once (they are constexpr) and pass them to the id overloads.
constexpr int AnimationHash(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h == 0 ? 1 : static_cast<int>(h);
}

}  // namespace hw
