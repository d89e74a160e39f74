#include "platform/input/ButtonTracker.h"

namespace hw {

ButtonTracker::ButtonTracker(std::size_t count) : m_States(count) {
    m_Queued.reserve(64);
    m_Carried.reserve(64);
    m_Applying.reserve(64);
}

void ButtonTracker::Resize(std::size_t count) {
    m_States.resize(count);
}

void ButtonTracker::Queue(std::size_t id, bool down) {
    if (id >= m_States.size()) return;
    m_Queued.push_back({static_cast<std::uint32_t>(id), down});
}

void ButtonTracker::Advance() {
    for (State& state : m_States) {
        state.down = false;
        state.up = false;
        state.waiting = false;
    }
    // Carried changes are older than queued ones and go first.
    m_Applying.swap(m_Carried);
    m_Carried.clear();
    m_Applying.insert(m_Applying.end(), m_Queued.begin(), m_Queued.end());
    m_Queued.clear();
    for (const Change& change : m_Applying) Apply(change);
    m_Applying.clear();
}

void ButtonTracker::Apply(const Change& change) {
    if (change.id >= m_States.size()) return;  // the set shrank since the change was queued
    State& state = m_States[change.id];
    if (state.waiting) {
        m_Carried.push_back(change);
        return;
    }
    if (change.down) {
        if (state.held) return;
        if (state.up) {  // released this frame: the release must be seen on its own first
            state.waiting = true;
            m_Carried.push_back(change);
            return;
        }
        state.held = true;
        state.down = true;
    } else {
        if (!state.held) return;
        if (state.down) {  // pressed this frame: keep it held for this frame
            state.waiting = true;
            m_Carried.push_back(change);
            return;
        }
        state.held = false;
        state.up = true;
    }
}

}  // namespace hw
