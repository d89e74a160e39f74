#pragma once
#include <string_view>

namespace hw {

class Component;
class StateMachine;
class TextLabel;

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

    /// The arrow buttons' release: "AnimNum" becomes `next` of its value and `label` shows the new
    /// animation's name (unchanged for a value without one); logged, naming `button`, without `anim`.
    static void Step(const Component& button, StateMachine* anim, TextLabel* label, int (*next)(int));
};

}  // namespace hw
