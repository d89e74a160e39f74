#pragma once
#include <string_view>

namespace hw {

/// The showcase character's animations as its "AnimNum" parameter numbers them (1 to 11).
class AnimationNames {
public:
    static constexpr const char* kParameter = "AnimNum";
    static constexpr int kFirst = 1;
    static constexpr int kLast = 11;

    /// The caption for `value`; empty outside 1..11.
    static std::string_view Name(int value) {
        constexpr std::string_view kNames[] = {"Stand Idle",      "Stand Lookaround", "Get Damage 1",
                                               "Get Damage 2",    "Get Damage 3",     "Combat Attack 1",
                                               "Combat Attack 2", "Combat Attack 3",  "Walk in Position",
                                               "Simple Jump",     "Fall Down / Die"};
        return value >= kFirst && value <= kLast ? kNames[value - kFirst] : std::string_view();
    }
};

}  // namespace hw
