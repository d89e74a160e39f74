#include "common/FocusHolds.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Object.h"

namespace hw {
namespace {
constexpr std::size_t kExpectedHolders = 8;

struct HoldState {
    HoldState() { holders.reserve(kExpectedHolders); }
    std::vector<Ref<Object>> holders;
    Ref<Object> handedOverBy;  // the holder whose hold waits for the next owner
    bool sinkHeld = false;     // the slot's one hold on the HUD is taken
};

HoldState& State() {
    static HoldState state;
    return state;
}

void DropDead(HoldState& s) {
    s.holders.erase(std::remove_if(s.holders.begin(), s.holders.end(), [](const Ref<Object>& r) { return !r; }),
                    s.holders.end());
}

bool Holds(const HoldState& s, const Object& holder) {
    return std::any_of(s.holders.begin(), s.holders.end(), [&](const Ref<Object>& r) { return r == &holder; });
}
}  // namespace

bool FocusHolds::focused() {
    HoldState& s = State();
    DropDead(s);
    return !s.holders.empty() || static_cast<bool>(s.handedOverBy);
}

bool FocusHolds::holds(const Object& holder) {
    return Holds(State(), holder);
}

std::size_t FocusHolds::holderCount() {
    HoldState& s = State();
    DropDead(s);
    return s.holders.size();
}

bool FocusHolds::hudFocused() {
    if (s_Listener.IsFocused) return s_Listener.IsFocused();
    return focused();
}

void FocusHolds::Hold(const Object& holder, bool focus) {
    HoldState& s = State();
    const bool wasFocused = focused();
    if (focus) {
        if (!Holds(s, holder)) s.holders.emplace_back(const_cast<Object*>(&holder));
        s.handedOverBy = nullptr;  // the new holder owns the waiting hold from now on
    } else if (Holds(s, holder)) {
        s.holders.erase(std::find_if(s.holders.begin(), s.holders.end(),
                                     [&](const Ref<Object>& r) { return r == &holder; }));
    } else {
        s.handedOverBy = nullptr;
    }
    Changed(wasFocused);
}

void FocusHolds::HandOver(const Object& holder) {
    HoldState& s = State();
    const bool wasFocused = focused();
    const auto it =
        std::find_if(s.holders.begin(), s.holders.end(), [&](const Ref<Object>& r) { return r == &holder; });
    if (it != s.holders.end()) s.holders.erase(it);
    s.handedOverBy = const_cast<Object*>(&holder);
    Changed(wasFocused);
}

void FocusHolds::Changed(bool wasFocused) {
    HoldState& s = State();
    const bool now = focused();
    // A HUD of an unloaded scene took the old hold with it: a fresh focus always takes a new one.
    if (now && !wasFocused) s.sinkHeld = false;
    if (now == s.sinkHeld) return;
    s.sinkHeld = now;
    if (s_Listener.SetFocus) s_Listener.SetFocus(now);
}

}  // namespace hw
