/*
 * Collects key, mouse, touch, screen and axis changes as they arrive and publishes them as one
 * snapshot per frame. The feed methods check their input and store it in queues or pending fields,
 * and `BeginFrame` moves it into the state that the getters read. Its order matters: the script
 * feeds first, then keys and mouse advance, then touches, then the axes computed from them, and
 * the virtual controls come last. Key bindings reach virtual buttons as soon as a key changes, but
 * virtual axes only in `BeginFrame`. A discarding instance ignores its feeds and stands in when no
 * engine exists.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputScript.h"

namespace hw {
namespace {

// The position of a name is the index into every per-axis array, so the order must match
// `kHorizontal`, `kVertical`, `kMouseX`, `kMouseY` and `kScrollWheel`.
constexpr std::array<std::string_view, 5> kEngineAxisNames = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                                              "Mouse ScrollWheel"};


// Both phases are handled alike: the touch stays listed for the frame in which it ends and is
// dropped at the start of the next.
bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Replaces NaN and infinity by 0. A single NaN would otherwise spoil the whole sum in
// `m_PendingScroll`.
float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// The reserved sizes avoid allocations during play; they are not limits.
InputSystem::InputSystem() {
    m_Touches.reserve(16);
    m_TouchStart.reserve(16);
    m_TouchQueued.reserve(64);
    m_TouchCarried.reserve(64);
    m_TouchApplying.reserve(64);
    m_WaitingFingers.reserve(16);
    ResetKeyBindings();
}

// The delegated constructor runs first, so the default bindings are made before the flag would
// block them. The virtual controls get their own flag because they can also be fed directly,
// without the checks of this class.
InputSystem::InputSystem(Discarding) : InputSystem() {
    m_Discards = true;
    m_Virtual.m_Discards = true;
}

InputSystem::InputSystem(Engine& engine) : InputSystem() {
    m_Engine = &engine;
}

// Defined here, where `InputScript` is a complete type, as destroying the owned script requires.
InputSystem::~InputSystem() = default;

// Without an engine all callers share one static instance. It must discard its feeds, or input
// given by one caller would show up for another.
InputSystem& InputSystem::Current() {
    if (Engine::HasCurrent()) return Engine::Current().GetSystem<InputSystem>();
    static InputSystem empty{Discarding{}};
    return empty;
}

void InputSystem::SetScript(std::unique_ptr<InputScript> script) {
    // The assignment destroys the script owned before, so `m_Script` must be set anew right after
    // it. A null `script` ends the replay.
    m_OwnedScript = std::move(script);
    m_Script = m_OwnedScript.get();
}

void InputSystem::OnBeginFrame() {
    // Without an engine this does nothing, and whoever owns the instance calls `BeginFrame`
    // itself.
    if (m_Engine) BeginFrame(static_cast<int>(m_Engine->time().frameCount));
}

// ---------------------------------------------------------------------------------------------------
// Feeds

void InputSystem::KeyDown(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // `m_KeysDown` is the state as fed, ahead of the snapshot in `m_Keys`. It filters key repeats,
    // so the tracker and the bound buttons get strictly alternating changes.
    if (m_Discards || key == KeyCode::None || index >= kKeyCodeCount || m_KeysDown[index]) return;
    m_KeysDown[index] = true;
    m_Keys.Queue(index, true);
    RouteKeyToButtons(key, true);
}

void InputSystem::KeyUp(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // `KeyCode::None` needs no test of its own: `KeyDown` refuses it, so it is never marked as
    // down.
    if (m_Discards || index >= kKeyCodeCount || !m_KeysDown[index]) return;
    m_KeysDown[index] = false;
    m_Keys.Queue(index, false);
    RouteKeyToButtons(key, false);
}

void InputSystem::RouteKeyToButtons(KeyCode key, bool down) {
    // Does not stop at the first match, since a key may drive several buttons: by default Space
    // drives both "Jump" and "Space".
    for (const ButtonBinding& binding : m_ButtonBindings) {
        if (binding.key == key) m_Virtual.KeyChanged(binding.buttonId, down);
    }
}

void InputSystem::MouseMove(glm::vec2 position) {
    if (m_Discards || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // Only the last position before the frame counts; `BeginFrame` takes the delta from it.
    m_PendingMousePosition = position;
}

void InputSystem::MouseButton(int button, bool down) {
    if (m_Discards || button < 0 || button >= kMouseButtonCount) return;
    bool& current = m_MouseButtonsDown[static_cast<std::size_t>(button)];
    if (current == down) return;
    current = down;
    m_Mouse.Queue(static_cast<std::size_t>(button), down);
}

void InputSystem::MouseScroll(float dy) {
    if (!m_Discards) m_PendingScroll += Finite(dy);
}

void InputSystem::TouchEvent(int fingerId, TouchPhase phase, glm::vec2 position) {
    if (m_Discards || fingerId < 0 || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
    // The two flags are `hasPosition` and `cancelAll`. Touch changes are not filtered here;
    // `ApplyTouchChange` judges them in order when the frame begins.
    m_TouchQueued.push_back({fingerId, phase, true, false, position});
}

void InputSystem::TouchEvent(int fingerId, TouchPhase phase) {
    if (m_Discards || fingerId < 0) return;
    m_TouchQueued.push_back({fingerId, phase, false, false, glm::vec2(0.0f)});
}

void InputSystem::SetScreenSize(int width, int height) {
    if (m_Discards || width <= 0 || height <= 0) return;
    // Held back so that both sides change together at the next `BeginFrame`.
    m_PendingScreenWidth = width;
    m_PendingScreenHeight = height;
}

// Goes through the normal feeds, so bound virtual buttons are released too and a press still in
// the queue is seen before its release.
void InputSystem::ReleaseAll() {
    if (m_Discards) return;
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        if (m_KeysDown[i]) KeyUp(static_cast<KeyCode>(i));
    }
    for (int button = 0; button < kMouseButtonCount; ++button) MouseButton(button, false);
    // Which fingers are down is known only once the queue is applied, so one entry is queued for
    // all of them, with -1 as finger id. Touches queued after it are not affected.
    m_TouchQueued.push_back({-1, TouchPhase::Canceled, false, true, glm::vec2(0.0f)});
}

int InputSystem::EngineAxisIndex(std::string_view name) const {
    for (std::size_t i = 0; i < kEngineAxisNames.size(); ++i) {
        if (kEngineAxisNames[i] == name) return static_cast<int>(i);
    }
    // Getters may ask for the same wrong name every frame, so each name is logged once.
    if (std::find(m_ReportedUnknownAxes.begin(), m_ReportedUnknownAxes.end(), name) ==
        m_ReportedUnknownAxes.end()) {
        m_ReportedUnknownAxes.emplace_back(name);
        Log::Warning("Input: unknown axis \"" + std::string(name) +
                     "\" (known: Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)");
    }
    return -1;
}

void InputSystem::SetAxisOverride(std::string_view axis, float value) {
    if (m_Discards) return;
    if (const int index = EngineAxisIndex(axis); index >= 0) {
        // `changed` tells a new request from none at all. Among several requests before a frame
        // the last one wins.
        m_PendingOverrides[static_cast<std::size_t>(index)] = {true, Finite(value)};
    }
}

void InputSystem::ClearAxisOverride(std::string_view axis) {
    if (m_Discards) return;
    if (const int index = EngineAxisIndex(axis); index >= 0) {
        // Changed but without a value: `ComputeAxes` then removes the override.
        m_PendingOverrides[static_cast<std::size_t>(index)] = {true, std::nullopt};
    }
}

void InputSystem::SetGamepadAxis(std::string_view axis, float value) {
    if (m_Discards) return;
    if (const int index = EngineAxisIndex(axis); index >= 0) {
        // The value holds until another one replaces it, so a stick that returns to rest must be
        // fed as 0.
        m_PendingGamepad[static_cast<std::size_t>(index)] = Finite(value);
    }
}

// ---------------------------------------------------------------------------------------------------
// Key bindings

void InputSystem::BindKeyToButton(KeyCode key, std::string_view button) {
    if (m_Discards || key == KeyCode::None || static_cast<std::size_t>(key) >= kKeyCodeCount) return;
    const int id = m_Virtual.ButtonId(button);
    // A second identical binding would send every change of the key to the button twice.
    for (const ButtonBinding& binding : m_ButtonBindings) {
        if (binding.key == key && binding.buttonId == id) return;
    }
    m_ButtonBindings.push_back({key, id});
    // The key may be held already. The button then learns of it now, so that the later release has
    // a press to match.
    if (m_KeysDown[static_cast<std::size_t>(key)]) m_Virtual.KeyChanged(id, true);
}

void InputSystem::BindKeyToAxis(KeyCode key, std::string_view axis, float value) {
    if (m_Discards || key == KeyCode::None || static_cast<std::size_t>(key) >= kKeyCodeCount) return;
    // Nothing to catch up on for a held key, because `BeginFrame` reads the held keys afresh each
    // frame.
    m_AxisBindings.push_back({key, m_Virtual.AxisId(axis), Finite(value)});
}

void InputSystem::UnbindKey(KeyCode key) {
    const bool held =
        static_cast<std::size_t>(key) < kKeyCodeCount && m_KeysDown[static_cast<std::size_t>(key)];
    // A held key must release its buttons before the binding goes, since the later `KeyUp` no
    // longer finds them and they would stay pressed.
    std::erase_if(m_ButtonBindings, [&](const ButtonBinding& binding) {
        if (binding.key != key) return false;
        if (held) m_Virtual.KeyChanged(binding.buttonId, false);
        return true;
    });
    std::erase_if(m_AxisBindings, [&](const AxisBinding& binding) { return binding.key == key; });
}

void InputSystem::ClearKeyBindings() {
    for (const ButtonBinding& binding : m_ButtonBindings) {
        // The index needs no range test because `BindKeyToButton` refuses keys outside the range.
        if (m_KeysDown[static_cast<std::size_t>(binding.key)]) m_Virtual.KeyChanged(binding.buttonId, false);
    }
    m_ButtonBindings.clear();
    m_AxisBindings.clear();
}

void InputSystem::ResetKeyBindings() {
    ClearKeyBindings();
    BindKeyToButton(KeyCode::Space, "Jump");
    BindKeyToButton(KeyCode::Space, "Space");
    BindKeyToButton(KeyCode::J, "Fire1");
    BindKeyToButton(KeyCode::Escape, "Pause");
    BindKeyToButton(KeyCode::P, "Pause");
    // These bindings feed the virtual axes. The engine axes of the same names come from fixed keys
    // in `ComputeAxes`, so rebinding does not change what `GetAxisRaw` returns.
    for (const auto& [negative, positive] :
         {std::pair{KeyCode::A, KeyCode::D}, std::pair{KeyCode::LeftArrow, KeyCode::RightArrow}}) {
        BindKeyToAxis(negative, "Horizontal", -1.0f);
        BindKeyToAxis(positive, "Horizontal", 1.0f);
    }
    for (const auto& [negative, positive] :
         {std::pair{KeyCode::S, KeyCode::W}, std::pair{KeyCode::DownArrow, KeyCode::UpArrow}}) {
        BindKeyToAxis(negative, "Vertical", -1.0f);
        BindKeyToAxis(positive, "Vertical", 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The frame

void InputSystem::BeginFrame(int frameNumber) {
    m_Frame = frameNumber;
    // Must run before anything advances, so that events scripted for this frame are visible in it.
    if (m_Script) m_Script->Apply(*this, frameNumber);

    m_Keys.Advance();
    m_Mouse.Advance();

    m_MouseDelta = glm::vec2(0.0f);
    if (m_PendingMousePosition) {
        // The first position ever seen gives no delta; otherwise the pointer would seem to jump
        // there from its initial value.
        if (m_MouseSeen) m_MouseDelta = *m_PendingMousePosition - m_MousePosition;
        m_MousePosition = *m_PendingMousePosition;
        m_MouseSeen = true;
        m_PendingMousePosition.reset();
    }
    // Scroll belongs to one frame: the sum is published and starts again at 0. The screen size
    // below is not cleared and stays until a new one is fed.
    m_Scroll = m_PendingScroll;
    m_PendingScroll = 0.0f;
    m_ScreenWidth = m_PendingScreenWidth;
    m_ScreenHeight = m_PendingScreenHeight;

    AdvanceTouches();
    ComputeAxes();

    // Rebuilt each frame from the keys held in the new snapshot, so it must come after
    // `m_Keys.Advance` and before `m_Virtual.Advance`.
    m_Virtual.ClearKeyAxes();
    for (const AxisBinding& binding : m_AxisBindings) {
        if (GetKey(binding.key)) m_Virtual.AddKeyAxis(binding.axisId, binding.value);
    }
    m_Virtual.Advance();
}

// The two keys of one direction do not add up, and opposite directions cancel: A with the left
// arrow gives -1, A with D gives 0.
float InputSystem::KeyAxis(KeyCode negative, KeyCode negativeAlt, KeyCode positive,
                           KeyCode positiveAlt) const {
    const bool minus = GetKey(negative) || GetKey(negativeAlt);
    const bool plus = GetKey(positive) || GetKey(positiveAlt);
    return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

void InputSystem::ComputeAxes() {
    // Moves the requests made since the last frame into the lasting overrides and gamepad values,
    // then clears them so that they apply once.
    for (std::size_t i = 0; i < kEngineAxisCount; ++i) {
        if (m_PendingOverrides[i].changed) m_Overrides[i] = m_PendingOverrides[i].value;
        m_PendingOverrides[i] = {};
        if (m_PendingGamepad[i]) m_Gamepad[i] = *m_PendingGamepad[i];
        m_PendingGamepad[i].reset();
    }
    std::array<float, kEngineAxisCount> devices{};
    devices[kHorizontal] = KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    devices[kVertical] = KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    devices[kMouseX] = m_MouseDelta.x * kMouseAxisScale;
    devices[kMouseY] = m_MouseDelta.y * kMouseAxisScale;
    devices[kScrollWheel] = m_Scroll;
    for (std::size_t i = 0; i < kEngineAxisCount; ++i) {
        // An override wins even when it is 0, which holds the axis still. Otherwise a device value
        // other than 0 beats the gamepad: with the stick at 0.4, holding D gives 1, and releasing
        // it gives 0.4 again.
        if (m_Overrides[i]) {
            m_AxisValues[i] = *m_Overrides[i];
        } else {
            m_AxisValues[i] = devices[i] != 0.0f ? devices[i] : m_Gamepad[i];
        }
    }
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    const int index = EngineAxisIndex(name);
    return index < 0 ? 0.0f : m_AxisValues[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------------
// Touches

void InputSystem::AdvanceTouches() {
    // Drops the touches that ended last frame and closes the gaps in place. The order is kept, so
    // the oldest touch stays in front. `m_TouchStart` runs parallel to `m_Touches` and must shrink
    // with it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        if (IsEnd(m_Touches[i].phase)) continue;
        m_Touches[kept] = m_Touches[i];
        m_Touches[kept].phase = TouchPhase::Stationary;
        m_TouchStart[kept] = m_Touches[kept].position;
        ++kept;
    }
    m_Touches.resize(kept);
    m_TouchStart.resize(kept);

    m_WaitingFingers.clear();
    // Carried changes are older and go first. Working on a separate list lets `CarryTouchChange`
    // fill `m_TouchCarried` for the next frame while the loop below runs.
    m_TouchApplying.swap(m_TouchCarried);
    m_TouchCarried.clear();
    m_TouchApplying.insert(m_TouchApplying.end(), m_TouchQueued.begin(), m_TouchQueued.end());
    m_TouchQueued.clear();
    for (const TouchChange& change : m_TouchApplying) {
        if (!change.cancelAll) {
            ApplyTouchChange(change);
            continue;
        }
        // Index loop: cancelling never adds touches, and a touch that only began this frame carries
        // its cancellation instead of ending at once.
        for (std::size_t i = 0; i < m_Touches.size(); ++i) {
            ApplyTouchChange({m_Touches[i].fingerId, TouchPhase::Canceled, false, false, glm::vec2(0.0f)});
        }
        // A finger whose next touch waits for the next frame is cancelled right after it begins.
        for (std::size_t i = 0; i < m_WaitingFingers.size(); ++i) {
            CarryTouchChange({m_WaitingFingers[i], TouchPhase::Canceled, false, false, glm::vec2(0.0f)});
        }
    }
    m_TouchApplying.clear();

    // Done after all changes, so the delta spans the whole frame however many moves it had.
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        Touch& touch = m_Touches[i];
        touch.deltaPosition =
            touch.phase == TouchPhase::Began ? glm::vec2(0.0f) : touch.position - m_TouchStart[i];
    }
}

// A finger has at most one entry, because `ApplyTouchChange` adds a touch only when this finds
// none.
int InputSystem::FindTouch(int fingerId) const {
    for (std::size_t i = 0; i < m_Touches.size(); ++i) {
        if (m_Touches[i].fingerId == fingerId) return static_cast<int>(i);
    }
    return -1;
}

bool InputSystem::FingerWaiting(int fingerId) const {
    return std::find(m_WaitingFingers.begin(), m_WaitingFingers.end(), fingerId) != m_WaitingFingers.end();
}

void InputSystem::CarryTouchChange(const TouchChange& change) {
    if (!FingerWaiting(change.fingerId)) m_WaitingFingers.push_back(change.fingerId);
    // A finger's waiting changes are begins and ends only, alternating; moves fold into the begin
    // they follow. This keeps the carried list bounded however fast a finger taps.
    std::size_t waiting = 0;
    // Points into `m_TouchCarried`, so it must not be used after a `push_back`; the branches that
    // push return at once.
    TouchChange* last = nullptr;
    for (TouchChange& carried : m_TouchCarried) {
        if (carried.fingerId != change.fingerId) continue;
        ++waiting;
        last = &carried;
    }
    if (!last) {
        m_TouchCarried.push_back(change);
        return;
    }
    if (!IsEnd(change.phase)) {
        // After a waiting end only a new begin counts, and stray moves are dropped. After a
        // waiting begin, a change with a position updates where that touch will begin.
        if (IsEnd(last->phase)) {
            if (change.phase == TouchPhase::Began) m_TouchCarried.push_back(change);  // a new touch
        } else if (change.phase != TouchPhase::Stationary && change.hasPosition) {
            last->position = change.position;
            last->hasPosition = true;
        }
        return;
    }
    if (IsEnd(last->phase)) return;  // already ending
    // Here the newest waiting change is a begin. At the limit, a list of end, begin, end, begin
    // that gets another end shrinks to end, begin, end, so the finger still finishes lifted.
    if (waiting < kMaxWaitingTouchChanges) {
        m_TouchCarried.push_back(change);
        return;
    }
    // Too many taps waiting: the newest one (its begin and this end) is merged away.
    m_TouchCarried.erase(m_TouchCarried.begin() + (last - m_TouchCarried.data()));
}

void InputSystem::ApplyTouchChange(const TouchChange& change) {
    // Once one change of a finger waits, its later ones must queue behind it, or they would
    // overtake it.
    if (FingerWaiting(change.fingerId)) {
        CarryTouchChange(change);
        return;
    }
    const int index = FindTouch(change.fingerId);
    // An unknown finger starts a touch with any phase that is not an end, even Moved, and at (0,
    // 0) if no position came. An end for an unknown finger is ignored.
    if (index < 0) {
        if (IsEnd(change.phase)) return;
        const glm::vec2 position = change.hasPosition ? change.position : glm::vec2(0.0f);
        m_Touches.push_back({change.fingerId, position, glm::vec2(0.0f), TouchPhase::Began});
        m_TouchStart.push_back(position);
        return;
    }
    Touch& touch = m_Touches[static_cast<std::size_t>(index)];
    const bool moves = change.phase == TouchPhase::Began || change.phase == TouchPhase::Moved;
    if (IsEnd(touch.phase)) {
        // The finger lifted this frame: a new touch with its id starts next frame; anything else
        // about the lifted touch is stale.
        if (change.phase == TouchPhase::Began) CarryTouchChange(change);
        return;
    }
    // A new touch shows as Began for its whole frame. A touch that begins and ends between two
    // frames is Began in the first and ends in the next, while a move only shifts its position.
    if (touch.phase == TouchPhase::Began) {
        if (IsEnd(change.phase)) {
            CarryTouchChange(change);
        } else if (moves && change.hasPosition) {
            touch.position = change.position;
        }
        return;
    }
    // A Began for a finger that is already down counts as a move. A Stationary change has no
    // effect, not even through its position.
    if (moves) {
        touch.phase = TouchPhase::Moved;
        if (change.hasPosition) touch.position = change.position;
    } else if (IsEnd(change.phase)) {
        touch.phase = change.phase;
        if (change.hasPosition) touch.position = change.position;
    }
}

Touch InputSystem::GetTouch(int index) const {
    // An index out of range gives a default `Touch` instead of reading past the list.
    if (index < 0 || index >= touchCount()) return Touch{};
    return m_Touches[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------------
// Primary pointer

glm::vec2 InputSystem::primaryPointerPosition() const {
    // The first listed touch is the pointer, also in the frame it ends; the mouse counts only
    // while no touch is listed. When that touch is dropped, the next finger takes over without a
    // new "down" unless it has just begun.
    return m_Touches.empty() ? m_MousePosition : m_Touches.front().position;
}

bool InputSystem::primaryPointerHeld() const {
    return m_Touches.empty() ? GetMouseButton(0) : !IsEnd(m_Touches.front().phase);
}

bool InputSystem::primaryPointerDown() const {
    return m_Touches.empty() ? GetMouseButtonDown(0) : m_Touches.front().phase == TouchPhase::Began;
}

bool InputSystem::primaryPointerUp() const {
    return m_Touches.empty() ? GetMouseButtonUp(0) : IsEnd(m_Touches.front().phase);
}

}  // namespace hw
