#pragma once
#include <string_view>

#include "platform/input/InputSystem.h"

namespace hw {

/// What the game reads of the on-screen controls: the current input instance's virtual axes and
/// buttons (`InputSystem::virtualControls()`).
class VirtualInput {
public:
    static float GetAxis(std::string_view name) { return controls().GetAxis(name); }
    static bool GetButton(std::string_view name) { return controls().GetButton(name); }
    static bool GetButtonDown(std::string_view name) { return controls().GetButtonDown(name); }
    static bool GetButtonUp(std::string_view name) { return controls().GetButtonUp(name); }

private:
    static const VirtualControls& controls() { return InputSystem::Current().virtualControls(); }
};

}  // namespace hw
