#pragma once
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/input/VirtualInput.h"

namespace hw {

/// What the game reads of keys, mouse, touches and the engine's axes: the current input instance
/// (`InputSystem::Current()`), which reads as "nothing pressed" when the engine has set none.
/// Values change only at the engine's once-per-frame `BeginFrame`.
class Input {
public:
    static InputSystem& system() { return InputSystem::Current(); }

    static bool GetKey(KeyCode key) { return system().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return system().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return system().GetKeyUp(key); }

    static bool GetMouseButton(int button) { return system().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return system().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return system().GetMouseButtonUp(button); }
    static glm::vec2 mousePosition() { return system().mousePosition(); }
    static float mouseScrollDelta() { return system().mouseScrollDelta(); }

    static float GetAxis(std::string_view name) { return system().GetAxis(name); }
    static float GetAxisRaw(std::string_view name) { return system().GetAxisRaw(name); }

    static int touchCount() { return system().touchCount(); }
    static Touch GetTouch(int index) { return system().GetTouch(index); }
    static std::span<const Touch> touches() { return system().touches(); }

    static int screenWidth() { return system().screenWidth(); }
    static int screenHeight() { return system().screenHeight(); }

    static glm::vec2 primaryPointerPosition() { return system().primaryPointerPosition(); }
    static bool primaryPointerHeld() { return system().primaryPointerHeld(); }
    static bool primaryPointerDown() { return system().primaryPointerDown(); }
    static bool primaryPointerUp() { return system().primaryPointerUp(); }
};

}  // namespace hw
