#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hw {

/// Turns ordered press/release changes of a set of buttons (keys, mouse buttons, virtual buttons)
/// into one snapshot per frame: held, went down this frame, went up this frame.
///
/// No change is ever lost: a button pressed and released between two frames reports "went down"
/// (and held) in the next frame and "went up" in the frame after; released and pressed again, it
/// reports "went up" first and "went down" one frame later. Changes that must wait are carried to
/// the next `Advance`, in order. At most `kMaxWaitingChanges` changes wait per button: tapping faster
/// than frames can show merges the extra taps (the final state stays right), so the lag stays a few
/// frames and the queues stay bounded. Callers feed alternating changes per button (they filter
/// device repeats); a press of a held button or a release of a free one is ignored.
class ButtonTracker {
public:
    static constexpr std::size_t kMaxWaitingChanges = 4;

    explicit ButtonTracker(std::size_t count = 0);

    /// Grows (or shrinks) the set; new buttons start released. Existing state is kept.
    void Resize(std::size_t count);
    std::size_t size() const { return m_States.size(); }

    /// Queues a change for the next `Advance`. Ids outside the set are ignored.
    void Queue(std::size_t id, bool down);
    /// Starts the next frame's snapshot: clears the previous edges, then applies the carried and the
    /// queued changes.
    void Advance();

    bool held(std::size_t id) const { return id < m_States.size() && m_States[id].held; }
    bool wentDown(std::size_t id) const { return id < m_States.size() && m_States[id].down; }
    bool wentUp(std::size_t id) const { return id < m_States.size() && m_States[id].up; }

private:
    struct State {
        bool held = false;
        bool down = false;
        bool up = false;
        bool waiting = false;  // a change of this button was carried; later ones queue behind it
    };
    struct Change {
        std::uint32_t id;
        bool down;
    };

    void Apply(const Change& change);
    void Carry(const Change& change);

    std::vector<State> m_States;
    std::vector<Change> m_Queued;
    std::vector<Change> m_Carried;
    std::vector<Change> m_Applying;
};

}  // namespace hw
