#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace hw {

class InputSystem;

/// Turns SDL events into the input service's feeds. Keys go in as physical keys (the service's own
/// bindings route WASD/arrows, Space, J, Escape/P into the virtual controls); touches go in as
/// touches, and when the machine has no touchscreen the mouse's left button is finger 0 instead of a
/// mouse button, so on-screen controls and swipes work with a mouse (and the UI, which routes the
/// mouse and touches alike, sees each click once; the primary-pointer queries read finger 0). A left click
/// outside the UI holds "Fire1"; the middle button and the pointer's movement reach the engine's own mouse
/// axes, which the camera reads while that button is held. Game controllers come through SDL's controller
/// API: left stick → "Horizontal"/"Vertical", A → "Jump", X → "Fire1", Start → "Pause", right stick → the
/// camera stick, the virtual "Mouse X"/"Mouse Y" (its tilt, −1..1). Window coordinates (y down, window
/// units) are converted to drawable pixels with y up.
class InputMapper {
public:
    /// The sticks' dead zone as a fraction of full travel.
    static constexpr float kStickDeadZone = 0.2f;

    explicit InputMapper(InputSystem& input) : m_Input(input) {}
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    /// Decides whether a left click starts over the UI (and so is not "Fire1"). Unset: never.
    void SetPointerOverUi(std::function<bool(Vec2)> test) { m_OverUi = std::move(test); }
    /// Window units to drawable pixels, and the drawable height for flipping y.
    void SetSurface(float scaleX, float scaleY, int drawableHeight);

    void Handle(const SDL_Event& event);

    static std::optional<KeyCode> KeyFor(SDL_Scancode scancode);

private:
    Vec2 ToScreen(float windowX, float windowY) const;
    int FingerSlot(SDL_FingerID id, bool create);
    void SetStickAxes(float x, float y);
    void SetCameraStickAxes(float x, float y);

    InputSystem& m_Input;
    std::function<bool(Vec2)> m_OverUi;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    int m_Height = 720;

    bool m_MouseAsTouch = false;
    bool m_FireFromClick = false;

    std::array<SDL_FingerID, 10> m_Fingers{};
    std::array<bool, 10> m_FingerUsed{};

    std::vector<SDL_GameController*> m_Controllers;
    Vec2 m_LeftStick{0.0f}, m_RightStick{0.0f};
    bool m_StickMoving = false;
    bool m_CameraStickMoving = false;
};

}  // namespace hw
