#pragma once
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/EngineSystem.h"
#include "platform/input/ButtonTracker.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/input/VirtualControls.h"

namespace hw {

class Engine;
class InputScript;

/// The input service: keys, mouse, touches, the engine's named axes and the virtual controls.
///
/// Feeds (device events from the desktop runner, on-screen controls from the UI, scripted input) are
/// queued as they arrive and applied together by `BeginFrame`, which the engine calls once per rendered
/// frame before any game hook; every reader of that frame then sees one consistent snapshot. Feeds
/// made during a frame become visible in the next one. Main thread only.
///
/// Screen positions are pixels with the origin at the bottom-left corner and y up; a runner whose
/// window system counts from the top converts with y = screenHeight - windowY.
class InputSystem final : public EngineSystem {
public:
    /// 0 left, 1 right, 2 middle, 3 back, 4 forward.
    static constexpr int kMouseButtonCount = 5;
    static constexpr int kDefaultScreenWidth = 1280;
    static constexpr int kDefaultScreenHeight = 720;
    /// Begins and ends of one finger that wait for later frames (see `TouchEvent`); faster tapping
    /// merges the extra taps.
    static constexpr std::size_t kMaxWaitingTouchChanges = 4;
    /// "Mouse X" / "Mouse Y" report the pointer's movement in pixels this frame times this factor.
    static constexpr float kMouseAxisScale = 0.1f;

    InputSystem();
    /// The engine's input: takes its snapshot at the start of every frame of `engine`.
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The instance the `Input` facade reads: the current engine's. With no engine running this is
    /// a shared empty instance that reads as "nothing pressed" and ignores every feed.
    static InputSystem& Current();

    /// Feeds `script`'s events before each frame's snapshot (scripted runs); nullptr stops.
    void SetScript(std::unique_ptr<InputScript> script);
    void OnBeginFrame() override;

    /// Applies every queued feed (and the attached script's events of `frameNumber`) and takes the
    /// frame's snapshot. `frameNumber` is the engine's 1-based count of rendered frames.
    void BeginFrame(int frameNumber);
    /// The number given to the last `BeginFrame` (0 before the first).
    int frame() const { return m_Frame; }
    /// Lets `BeginFrame(n)` feed the script's events of frame n first. The script must outlive the
    /// attachment; nullptr detaches.
    void AttachScript(const InputScript* script) { m_Script = script; }

    // Device feeds. Repeated downs of a held key or button (auto-repeat) and ups of a free one are
    // ignored; out-of-range buttons, negative finger ids and non-positive screen sizes too.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void MouseMove(glm::vec2 position);
    void MouseButton(int button, bool down);
    /// Positive away from the user; sums over the frame.
    void MouseScroll(float dy);
    /// One change of a finger. Within one frame a finger's changes merge into one phase (Began wins
    /// over moves, moves over Stationary); an end right after a begin, or a begin right after an end,
    /// is carried to the next frame so that each phase is seen. A Moved or Stationary for a finger that
    /// is not down begins it; an end for one that is not down is ignored.
    void TouchEvent(int fingerId, TouchPhase phase, glm::vec2 position);
    /// As above, keeping the finger's last position.
    void TouchEvent(int fingerId, TouchPhase phase);
    void SetScreenSize(int width, int height);
    /// Focus lost: releases every held key and mouse button and cancels every touch.
    void ReleaseAll();

    /// While set, the engine axis reads exactly `value`, whatever the devices do (tests, tools).
    void SetAxisOverride(std::string_view axis, float value);
    void ClearAxisOverride(std::string_view axis);
    /// A gamepad stick's value for an engine axis; read when the keys and mouse give 0 for it.
    void SetGamepadAxis(std::string_view axis, float value);

    /// Key routing into the virtual controls. Defaults: Space → "Jump" and "Space", J → "Fire1",
    /// Escape and P → "Pause"; A/D and Left/Right arrows → "Horizontal" -1/+1, S/W and Down/Up arrows
    /// → "Vertical" -1/+1. Changing a held key's bindings presses or releases its buttons at once.
    void BindKeyToButton(KeyCode key, std::string_view button);
    void BindKeyToAxis(KeyCode key, std::string_view axis, float value);
    void UnbindKey(KeyCode key);
    void ClearKeyBindings();
    void ResetKeyBindings();

    /// Held in this frame / went down in this frame / went up in this frame. A press and release
    /// between two frames reports down (and held) in the next frame and up in the frame after.
    bool GetKey(KeyCode key) const { return m_Keys.held(static_cast<std::size_t>(key)); }
    bool GetKeyDown(KeyCode key) const { return m_Keys.wentDown(static_cast<std::size_t>(key)); }
    bool GetKeyUp(KeyCode key) const { return m_Keys.wentUp(static_cast<std::size_t>(key)); }
    bool GetMouseButton(int button) const {
        return button >= 0 && m_Mouse.held(static_cast<std::size_t>(button));
    }
    bool GetMouseButtonDown(int button) const {
        return button >= 0 && m_Mouse.wentDown(static_cast<std::size_t>(button));
    }
    bool GetMouseButtonUp(int button) const {
        return button >= 0 && m_Mouse.wentUp(static_cast<std::size_t>(button));
    }
    glm::vec2 mousePosition() const { return m_MousePosition; }
    /// Pointer movement since the previous frame; zero on the first move ever.
    glm::vec2 mouseDelta() const { return m_MouseDelta; }
    float mouseScrollDelta() const { return m_Scroll; }

    /// The fingers on the screen, in order of first appearance.
    int touchCount() const { return static_cast<int>(m_Touches.size()); }
    /// A default touch (finger id -1) for an index outside [0, touchCount()).
    Touch GetTouch(int index) const;
    std::span<const Touch> touches() const { return m_Touches; }

    int screenWidth() const { return m_ScreenWidth; }
    int screenHeight() const { return m_ScreenHeight; }

    /// The engine's own axes, raw and unsmoothed: "Horizontal" (A/D, Left/Right arrows), "Vertical"
    /// (S/W, Down/Up arrows), "Mouse X" / "Mouse Y" (pointer movement × kMouseAxisScale) and
    /// "Mouse ScrollWheel" (scroll this frame). An unknown name reads 0 and is logged once.
    float GetAxisRaw(std::string_view name) const;
    /// Same as `GetAxisRaw`: the engine does not smooth axes.
    float GetAxis(std::string_view name) const { return GetAxisRaw(name); }

    /// The primary pointer: the first touch while any touch exists, otherwise the mouse's left button.
    glm::vec2 primaryPointerPosition() const;
    bool primaryPointerHeld() const;
    bool primaryPointerDown() const;
    bool primaryPointerUp() const;

    VirtualControls& virtualControls() { return m_Virtual; }
    const VirtualControls& virtualControls() const { return m_Virtual; }

private:
    enum EngineAxis : int { kHorizontal, kVertical, kMouseX, kMouseY, kScrollWheel, kEngineAxisCount };

    struct TouchChange {
        int fingerId;
        TouchPhase phase;
        bool hasPosition;
        bool cancelAll;
        glm::vec2 position;
    };
    struct AxisFeed {
        bool changed = false;
        std::optional<float> value;
    };
    struct ButtonBinding {
        KeyCode key;
        int buttonId;
    };
    struct AxisBinding {
        KeyCode key;
        int axisId;
        float value;
    };

    struct Discarding {};
    explicit InputSystem(Discarding);

    int EngineAxisIndex(std::string_view name) const;
    void RouteKeyToButtons(KeyCode key, bool down);
    void AdvanceTouches();
    void ApplyTouchChange(const TouchChange& change);
    int FindTouch(int fingerId) const;
    bool FingerWaiting(int fingerId) const;
    void CarryTouchChange(const TouchChange& change);
    void ComputeAxes();
    float KeyAxis(KeyCode negative, KeyCode negativeAlt, KeyCode positive, KeyCode positiveAlt) const;

    bool m_Discards = false;
    int m_Frame = 0;
    const InputScript* m_Script = nullptr;
    std::unique_ptr<InputScript> m_OwnedScript;  // set by SetScript; attached as m_Script
    Engine* m_Engine = nullptr;                   // the engine whose frames begin here, if any

    ButtonTracker m_Keys{kKeyCodeCount};
    ButtonTracker m_Mouse{kMouseButtonCount};
    std::bitset<kKeyCodeCount> m_KeysDown;  // as fed so far, ahead of the snapshot
    std::array<bool, kMouseButtonCount> m_MouseButtonsDown{};

    glm::vec2 m_MousePosition{0.0f};
    glm::vec2 m_MouseDelta{0.0f};
    std::optional<glm::vec2> m_PendingMousePosition;
    bool m_MouseSeen = false;
    float m_Scroll = 0.0f;
    float m_PendingScroll = 0.0f;

    int m_ScreenWidth = kDefaultScreenWidth;
    int m_ScreenHeight = kDefaultScreenHeight;
    int m_PendingScreenWidth = kDefaultScreenWidth;
    int m_PendingScreenHeight = kDefaultScreenHeight;

    std::vector<Touch> m_Touches;
    std::vector<glm::vec2> m_TouchStart;  // each touch's position in the previous frame
    std::vector<TouchChange> m_TouchQueued;
    std::vector<TouchChange> m_TouchCarried;
    std::vector<TouchChange> m_TouchApplying;
    std::vector<int> m_WaitingFingers;

    std::array<float, kEngineAxisCount> m_AxisValues{};
    std::array<std::optional<float>, kEngineAxisCount> m_Overrides{};
    std::array<AxisFeed, kEngineAxisCount> m_PendingOverrides{};
    std::array<float, kEngineAxisCount> m_Gamepad{};
    std::array<std::optional<float>, kEngineAxisCount> m_PendingGamepad{};
    mutable std::vector<std::string> m_ReportedUnknownAxes;

    std::vector<ButtonBinding> m_ButtonBindings;
    std::vector<AxisBinding> m_AxisBindings;
    VirtualControls m_Virtual;
};

}  // namespace hw
