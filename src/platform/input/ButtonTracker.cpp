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
        Carry(change);
        return;
    }
    if (change.down) {
        if (state.held) return;
        if (state.up) {  // released this frame: the release must be seen on its own first
            state.waiting = true;
            Carry(change);
            return;
        }
        state.held = true;
        state.down = true;
    } else {
        if (!state.held) return;
        if (state.down) {  // pressed this frame: keep it held for this frame
            state.waiting = true;
            Carry(change);
            return;
        }
        state.held = false;
        state.up = true;
    }
}

void ButtonTracker::Carry(const Change& change) {
    std::size_t waiting = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < m_Carried.size(); ++i) {
        if (m_Carried[i].id != change.id) continue;
        ++waiting;
        last = i;
    }
    if (waiting < kMaxWaitingChanges) {
        m_Carried.push_back(change);
        return;
    }
    // Changes of one button alternate, so the newest waiting one and this one form a tap (or an
    // untap) whose net effect is nothing: both go.
    m_Carried.erase(m_Carried.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace hw
