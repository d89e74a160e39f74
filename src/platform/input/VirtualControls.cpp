/*
 * Keeps named axes and buttons that on-screen controls and bound keys drive together. Names map to
 * ids, handed out in order of first use, that index the state vectors. Axis writes and button
 * changes wait in queues until `Advance`, while the key sums of axes change at once. Lookups by
 * the getters create no entry; an unknown name reads 0 or false.
 */
#include "platform/input/VirtualControls.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hw {

VirtualControls::VirtualControls() {
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) AxisId(name);
    for (const char* name : {"Jump", "Fire1", "Pause", "Space"}) ButtonId(name);
    m_AxisWrites.reserve(32);
}

void VirtualControls::SetAxis(std::string_view name, float value) {
    if (m_Discards) return;
    // NaN and infinities are stored as 0, so they never reach a reader.
    m_AxisWrites.push_back({AxisId(name), std::isfinite(value) ? value : 0.0f});
}

void VirtualControls::Press(std::string_view name) {
    if (!m_Discards) ChangeSource(ButtonId(name), true, true);
}

void VirtualControls::Release(std::string_view name) {
    // Looks the name up without creating it, so releasing an unknown button does nothing.
    const int id = FindButton(name);
    if (id >= 0) ChangeSource(id, true, false);
}

float VirtualControls::GetAxis(std::string_view name) const {
    const int id = FindAxis(name);
    if (id < 0) return 0.0f;
    const Axis& axis = m_Axes[static_cast<std::size_t>(id)];
    // Two keys at +1 sum to 2 and read 1; keys at -1 and +1 cancel to 0, which lets the on-screen
    // value through, unclamped.
    return axis.fromKeys != 0.0f ? std::clamp(axis.fromKeys, -1.0f, 1.0f) : axis.value;
}

bool VirtualControls::GetButton(std::string_view name) const {
    const int id = FindButton(name);
    return id >= 0 && m_Tracker.held(static_cast<std::size_t>(id));
}

bool VirtualControls::GetButtonDown(std::string_view name) const {
    const int id = FindButton(name);
    return id >= 0 && m_Tracker.wentDown(static_cast<std::size_t>(id));
}

bool VirtualControls::GetButtonUp(std::string_view name) const {
    const int id = FindButton(name);
    return id >= 0 && m_Tracker.wentUp(static_cast<std::size_t>(id));
}

int VirtualControls::FindButton(std::string_view name) const {
    const auto it = m_ButtonIds.find(name);
    return it == m_ButtonIds.end() ? -1 : it->second;
}

int VirtualControls::FindAxis(std::string_view name) const {
    const auto it = m_AxisIds.find(name);
    return it == m_AxisIds.end() ? -1 : it->second;
}

int VirtualControls::ButtonId(std::string_view name) {
    if (const int id = FindButton(name); id >= 0) return id;
    const int id = static_cast<int>(m_Buttons.size());
    m_ButtonIds.emplace(std::string(name), id);
    m_Buttons.emplace_back();
    // The tracker needs a slot for the new id before `ChangeSource` queues a change for it.
    m_Tracker.Resize(m_Buttons.size());
    return id;
}

int VirtualControls::AxisId(std::string_view name) {
    if (const int id = FindAxis(name); id >= 0) return id;
    const int id = static_cast<int>(m_Axes.size());
    m_AxisIds.emplace(std::string(name), id);
    m_Axes.emplace_back();
    return id;
}

void VirtualControls::ChangeSource(int id, bool onScreen, bool down) {
    Button& button = m_Buttons[static_cast<std::size_t>(id)];
    const bool before = button.held();
    if (onScreen) {
        button.pressedOnScreen = down;
    } else {
        // Without the floor at 0, a stray key up would leave -1 and the next press would only
        // bring the count back to 0.
        button.heldKeys = std::max(0, button.heldKeys + (down ? 1 : -1));
    }
    // Only a change of the combined state is queued: when one of two held keys goes up, the button
    // stays held and nothing is sent.
    if (button.held() != before) m_Tracker.Queue(static_cast<std::size_t>(id), button.held());
}

void VirtualControls::KeyChanged(int buttonId, bool down) {
    ChangeSource(buttonId, false, down);
}

void VirtualControls::ClearKeyAxes() {
    for (Axis& axis : m_Axes) axis.fromKeys = 0.0f;
}

// Adds to the running sum, so `ClearKeyAxes` must come first in each recomputation or old values
// pile up.
void VirtualControls::AddKeyAxis(int axisId, float value) {
    Axis& axis = m_Axes[static_cast<std::size_t>(axisId)];
    axis.fromKeys += value;
}

void VirtualControls::Advance() {
    // Applied in call order, so the last write to an axis wins.
    for (const AxisWrite& write : m_AxisWrites)
        m_Axes[static_cast<std::size_t>(write.id)].value = write.value;
    m_AxisWrites.clear();
    m_Tracker.Advance();
}

}  // namespace hw
