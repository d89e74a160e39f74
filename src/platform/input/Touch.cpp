/*
 * Converts touch phases to names and back through one table in the enumeration's order.
 */
#include "platform/input/Touch.h"

#include <array>

#include "platform/input/EqualsIgnoringCase.h"

namespace hw {
namespace {

constexpr std::array<const char*, 5> kPhaseNames = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    const auto index = static_cast<std::size_t>(phase);
    // A value past the table reads as "Canceled", the phase of a default `Touch`.
    return index < kPhaseNames.size() ? kPhaseNames[index] : "Canceled";
}

std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i) {
        if (EqualsIgnoringCase(name, kPhaseNames[i])) return static_cast<TouchPhase>(i);
    }
    // The table holds one spelling per phase, so the other is tried here.
    if (EqualsIgnoringCase(name, "Cancelled")) return TouchPhase::Canceled;
    return std::nullopt;
}

}  // namespace hw
