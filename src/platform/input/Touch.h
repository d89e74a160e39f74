#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace hw {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen as seen by one frame. Positions are screen pixels with the origin at the
/// bottom-left corner and y pointing up (the top-right corner is (screenWidth, screenHeight)).
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame's snapshot; zero in the frame the touch began.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

const char* TouchPhaseName(TouchPhase phase);
/// Ignores letter case and also takes the spelling "Cancelled".
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);

}  // namespace hw
