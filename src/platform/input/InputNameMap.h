#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hw {

struct InputNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

/// Name → dense id, looked up by `std::string_view` without building a string.
using InputNameMap = std::unordered_map<std::string, int, InputNameHash, std::equal_to<>>;

}  // namespace hw
