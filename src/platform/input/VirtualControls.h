#pragma once
#include <string_view>
#include <vector>

#include "platform/input/ButtonTracker.h"
#include "platform/input/InputNameMap.h"

namespace hw {

/// The on-screen controls (joystick and buttons) read as named axes and buttons, owned by the
/// `InputSystem`. The UI widgets and scripted input write them; bound keys feed them too (see
/// `InputSystem::BindKeyToButton`). Writes are queued and take effect at the next frame's
/// `InputSystem::BeginFrame`, so every reader of one frame sees the same values.
///
/// Any name may be used; "Horizontal", "Vertical", "Mouse X", "Mouse Y" and "Jump", "Fire1", "Pause",
/// "Space" exist from the start. Reading a name never written reads 0 / false. Lookups by name do not
/// allocate; the first write of a new name does, once.
class VirtualControls {
public:
    VirtualControls();

    /// The axis keeps `value` until set again. Non-finite values are taken as 0.
    void SetAxis(std::string_view name, float value);
    /// The button is held from the next frame until `Release`. Pressing a held button does nothing.
    void Press(std::string_view name);
    void Release(std::string_view name);

    /// A bound key that is held wins over the value set with `SetAxis`.
    float GetAxis(std::string_view name) const;
    /// Held in this frame: pressed on screen or by a bound key.
    bool GetButton(std::string_view name) const;
    /// Went down in this frame; a press and release between two frames reports down in the next
    /// frame and up in the one after.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

private:
    friend class InputSystem;

    struct Button {
        bool pressedOnScreen = false;
        int heldKeys = 0;  // bound keys currently down
        bool held() const { return pressedOnScreen || heldKeys > 0; }
    };
    struct Axis {
        float value = 0.0f;
        float fromKeys = 0.0f;  // this frame's sum over held bound keys; read clamped to [-1, 1]
    };
    struct AxisWrite {
        int id;
        float value;
    };

    int FindButton(std::string_view name) const;
    int FindAxis(std::string_view name) const;
    int ButtonId(std::string_view name);
    int AxisId(std::string_view name);

    // Called by InputSystem: key sources of buttons are routed in device order as they arrive;
    // key contributions of axes are computed from the frame's key snapshot.
    void KeyChanged(int buttonId, bool down);
    void ClearKeyAxes();
    void AddKeyAxis(int axisId, float value);
    void Advance();

    void ChangeSource(int id, bool onScreen, bool down);

    bool m_Discards = false;  // the shared empty input instance keeps nothing
    InputNameMap m_ButtonIds;
    InputNameMap m_AxisIds;
    std::vector<Button> m_Buttons;
    std::vector<Axis> m_Axes;
    std::vector<AxisWrite> m_AxisWrites;
    ButtonTracker m_Tracker;
};

}  // namespace hw
