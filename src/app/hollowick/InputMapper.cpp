/*
 * Translates SDL events into calls on the input service: keys, mouse, touches, virtual controls
 * and gamepad axes. Handle is the entry point, and the helpers turn raw SDL values into key codes,
 * finger slots, screen positions and stick tilts. What one event means can depend on earlier ones:
 * whether the left button is acting as a finger, whether a click is holding "Fire1", which finger
 * slots are taken, and whether a stick was off centre. Events must therefore arrive in the order
 * SDL reports them. SetSurface should be kept in step with the window, because mouse positions are
 * scaled and flipped with its values.
 */
#include "app/hollowick/InputMapper.h"

#include <cmath>

#include "platform/input/InputSystem.h"

namespace hw {
namespace {

// Fingers get ids after the mouse's finger 0, so a mouse touch and a real touch never collide.
constexpr int kFirstFingerId = 1;

// Maps a raw axis value to -1..1 with the dead zone cut out and the rest stretched, so output
// starts from 0 at the zone's edge instead of jumping to 0.2. A raw 16384 is about 0.5, which
// gives (0.5 - 0.2) / 0.8 = 0.375.
float DeadZone(Sint16 raw) {
    // The negative side of a Sint16 reaches -32768, which divided by 32767 falls just below -1,
    // hence the clamp. The positive side ends exactly at 1.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float magnitude = std::fabs(v);
    if (magnitude < InputMapper::kStickDeadZone) return 0.0f;
    // The rescaling works on the magnitude, so copysign has to put the direction back.
    return std::copysign((magnitude - InputMapper::kStickDeadZone) / (1.0f - InputMapper::kStickDeadZone), v);
}

}  // namespace

// The mapper owns the controllers it opened. It has to be destroyed while SDL's controller
// subsystem is still running, since closing a handle after SDL has quit is not valid.
InputMapper::~InputMapper() {
    for (SDL_GameController* c : m_Controllers) SDL_GameControllerClose(c);
}

void InputMapper::SetSurface(float scaleX, float scaleY, int drawableHeight) {
    m_ScaleX = scaleX;
    m_ScaleY = scaleY;
    m_Height = drawableHeight;
}

// Scales window units to drawable pixels and flips y, so 0 is the bottom edge. With scales of 2
// and a height of 1440, window point (100, 50) becomes (200, 1340).
Vec2 InputMapper::ToScreen(float windowX, float windowY) const {
    return {windowX * m_ScaleX, static_cast<float>(m_Height) - windowY * m_ScaleY};
}

// Looks up the key by physical position, not by the character the layout prints on it. An unmapped
// scancode gives nullopt, and Handle then drops the event.
std::optional<KeyCode> InputMapper::KeyFor(SDL_Scancode s) {
    // The range cases carry over the offset within a block, so C, two after A, becomes KeyCode::A
    // + 2. This relies on KeyCode keeping its letters, digits, function keys and keypad digits
    // consecutive and in the same order as SDL.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
    // Zero is handled here on both the main row and the keypad because SDL places it after 9,
    // outside the 1 to 9 ranges above.
    switch (s) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        default:
            return std::nullopt;
    }
}

// Finds the slot that tracks an SDL finger, or claims the lowest free one when `create` is set.
// Returns -1 when the finger is unknown and may not be added, or when all ten slots are taken. SDL
// ids can be arbitrary large numbers, and slots turn them into small, reusable ones.
int InputMapper::FingerSlot(SDL_FingerID id, bool create) {
    // Known fingers are searched first, so a repeated press with the same id keeps its slot
    // instead of taking a second. The used flag must be tested too, because a freed slot still
    // holds its old id.
    for (std::size_t i = 0; i < m_Fingers.size(); ++i)
        if (m_FingerUsed[i] && m_Fingers[i] == id) return static_cast<int>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < m_Fingers.size(); ++i)
        if (!m_FingerUsed[i]) {
            m_FingerUsed[i] = true;
            m_Fingers[i] = id;
            return static_cast<int>(i);
        }
    return -1;  // more fingers than any game needs: the extra ones are ignored
}

void InputMapper::Handle(const SDL_Event& e) {
    VirtualControls& virt = m_Input.virtualControls();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-down events while a key is held; only the real press
            // and release go through.
            if (e.key.repeat) break;
            if (auto key = KeyFor(e.key.keysym.scancode)) {
                if (e.type == SDL_KEYDOWN)
                    m_Input.KeyDown(*key);
                else
                    m_Input.KeyUp(*key);
            }
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
            const Vec2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            m_Input.MouseMove(p);
            // The pointer counts as finger 0 only between a press that chose the touch route and
            // its release, so hovering produces no touch moves.
            if (m_MouseAsTouch) m_Input.TouchEvent(0, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The position is updated before the button, so whatever reacts to the click sees
            // where it happened. This holds even for buttons that are ignored below.
            m_Input.MouseMove(p);
            int button = -1;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    button = 0;
                    break;
                case SDL_BUTTON_RIGHT:
                    button = 1;
                    break;
                case SDL_BUTTON_MIDDLE:
                    button = 2;
                    break;
                case SDL_BUTTON_X1:
                    button = 3;
                    break;
                case SDL_BUTTON_X2:
                    button = 4;
                    break;
                default:
                    break;
            }
            // Buttons beyond the five mapped ones keep -1 and are dropped.
            if (button < 0) break;
            if (button != 0) {
                m_Input.MouseButton(button, down);
                break;
            }
            // The left button is either finger 0 or the mouse button, never both: the UI routes
            // touches and the mouse alike, and would see one click twice.
            if (down) {
                // The route is chosen at the press and remembered until the release. Asking SDL
                // again at the release could end a touch that never began if a touch device had
                // appeared in between.
                m_MouseAsTouch = SDL_GetNumTouchDevices() == 0;
                if (m_MouseAsTouch)
                    m_Input.TouchEvent(0, TouchPhase::Began, p);
                else
                    m_Input.MouseButton(0, true);
                // Also settled at the press: a drag that starts on the UI never fires, and one
                // that starts outside it keeps firing while it crosses the UI. With no test set,
                // every left click fires.
                m_FireFromClick = !(m_OverUi && m_OverUi(p));
                if (m_FireFromClick) virt.Press("Fire1");
            } else {
                if (m_MouseAsTouch)
                    m_Input.TouchEvent(0, TouchPhase::Ended, p);
                else
                    m_Input.MouseButton(0, false);
                m_MouseAsTouch = false;
                // Released only if this click pressed it, so a click on the UI does not let go of
                // a "Fire1" held from elsewhere, such as the controller's X button.
                if (m_FireFromClick) virt.Release("Fire1");
                m_FireFromClick = false;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            m_Input.MouseScroll(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger-down may claim a slot. Moves and lifts of a finger that found no room
            // get -1 and are ignored.
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            // Finger positions are normalised to the window.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GL_GetDrawableSize(window, &w, &h);
            // Reached when the event names no live window or its size is unusable; the input
            // service's own screen size stands in.
            if (w <= 0 || h <= 0) {
                w = m_Input.screenWidth();
                h = m_Input.screenHeight();
            }
            // SDL's finger y runs from 0 at the top to 1 at the bottom, so it is flipped here as
            // in ToScreen. On a 1280 by 720 drawable, (0.25, 0.25) becomes (320, 540).
            const Vec2 at{e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h)};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            m_Input.TouchEvent(kFirstFingerId + slot, phase, at);
            // The slot is freed after the Ended event has gone out under its id; from then on a
            // new finger may reuse it.
            if (e.type == SDL_FINGERUP) m_FingerUsed[static_cast<std::size_t>(slot)] = false;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, `which` is a device index, as SDL_GameControllerOpen expects.
            // For a removed one it is an instance id, which is why the removal case compares
            // joystick instance ids.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) m_Controllers.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (std::size_t i = 0; i < m_Controllers.size(); ++i) {
                SDL_Joystick* j = SDL_GameControllerGetJoystick(m_Controllers[i]);
                if (j && SDL_JoystickInstanceID(j) == e.cdevice.which) {
                    SDL_GameControllerClose(m_Controllers[i]);
                    m_Controllers.erase(m_Controllers.begin() + static_cast<std::ptrdiff_t>(i));
                    // Erasing shifts the remaining elements, so the loop must stop here.
                    break;
                }
            }
            // Centres both sticks so that a tilt held when the controller went away does not stay
            // in force. The setters write the zeros only if the stick was last seen moving.
            m_LeftStick = m_RightStick = Vec2(0.0f);
            SetStickAxes(0, 0);
            SetCameraStickAxes(0, 0);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = nullptr;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    name = "Jump";
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    name = "Fire1";
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    name = "Pause";
                    break;
                default:
                    break;
            }
            // Buttons without a virtual control are ignored.
            if (!name) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                virt.Press(name);
            else
                virt.Release(name);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The dead zone applies to each axis by itself, because an SDL axis event carries only
            // one. The other axis keeps its last value in the stored stick, and both are then sent
            // together.
            const float v = DeadZone(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    m_LeftStick.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    m_LeftStick.y = -v;
                    break;  // SDL counts down as positive
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    m_RightStick.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    m_RightStick.y = -v;
                    break;
                default:
                    // Other axes, such as the triggers, leave the method here; a mere break would
                    // fall through to the else below and write the camera stick.
                    return;
            }
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                SetStickAxes(m_LeftStick.x, m_LeftStick.y);
            else
                SetCameraStickAxes(m_RightStick.x, m_RightStick.y);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases that happen while another window has the focus may never arrive, so
                // everything held is let go now. Clearing the two click flags also stops later
                // pointer movement from being sent as finger 0.
                m_Input.ReleaseAll();
                if (m_FireFromClick) virt.Release("Fire1");
                m_FireFromClick = m_MouseAsTouch = false;
            }
            break;
        default:
            break;
    }
}

void InputMapper::SetStickAxes(float x, float y) {
    // Written only when the stick moves, so an idle controller never overrides the on-screen joystick.
    VirtualControls& virt = m_Input.virtualControls();
    // Negating a centred y gives -0, which compares equal to 0 and so still counts as not moving.
    const bool moving = x != 0.0f || y != 0.0f;
    // The remembered flag lets one centred update through. A tilt of 0.375 is written, the
    // following 0 is written once to reset the axes, and further zeros return here.
    if (!moving && !m_StickMoving) return;
    virt.SetAxis("Horizontal", x);
    virt.SetAxis("Vertical", y);
    m_Input.SetGamepadAxis("Horizontal", x);
    m_Input.SetGamepadAxis("Vertical", y);
    m_StickMoving = moving;
}

void InputMapper::SetCameraStickAxes(float x, float y) {
    // Like the movement stick: written only while the stick is off centre (and once when it comes
    // back), so an idle controller leaves the camera axes to other sources.
    const bool moving = x != 0.0f || y != 0.0f;
    // Without the remembered flag, the return to centre would be skipped and the camera would keep
    // turning at the last tilt.
    if (!moving && !m_CameraStickMoving) return;
    VirtualControls& virt = m_Input.virtualControls();
    virt.SetAxis("Mouse X", x);
    virt.SetAxis("Mouse Y", y);
    m_CameraStickMoving = moving;
}

}  // namespace hw
