#pragma once
#include <cstddef>

namespace hw {

class Object;

/// The child's attention as the pieces that take it see it: camera focus shots, the dialogue and the
/// cutscenes hold it while they run and give it back after. While anything holds it the HUD is
/// focused (the hero's controls off, the on-screen controls fading out). The camera folder sits below
/// the HUD's folder, so the holds travel through this slot: the level flow installs the HUD's side
/// with `Listen` when its types are registered.
///
/// Holds are counted per holder, so one piece ending never takes the focus away from another that
/// still runs, and a piece never gives back more than it took:
/// - `Hold(h, true)` takes `h`'s hold; taking it again counts once.
/// - `Hold(h, false)` gives `h`'s hold back. From a holder that holds nothing it ends a handed-over
///   hold if one waits (that holder is the next owner finishing the hand-over), else does nothing.
/// - `HandOver(h)` turns `h`'s hold into a waiting one: the focus stays on until another holder takes
///   a hold (and so owns the focus from then on) or gives one back. A shot that leaves the controls
///   off for a following dialogue or cutscene hands over instead of holding for ever.
/// Holders are kept by handle: a holder destroyed without giving back (its scene unloaded) counts no
/// more, and neither does a waiting hand-over whose holder is gone.
/// The HUD side sees one hold for all of them: `SetFocus(true)` when the first is taken,
/// `SetFocus(false)` when the last goes.
class FocusHolds {
public:
    struct Listener {
        /// Takes (true) or gives back (false) the slot's one hold on the HUD.
        void (*SetFocus)(bool focused);
        /// Whether the HUD is focused by anything at all (its own result panels too).
        bool (*IsFocused)();
    };

    static void Listen(Listener listener) { s_Listener = listener; }

    static void Hold(const Object& holder, bool focus);
    static void HandOver(const Object& holder);
    /// True while a live holder holds the focus or a live holder's hand-over waits.
    static bool focused();
    static bool holds(const Object& holder);
    static std::size_t holderCount();
    /// True when the HUD is focused, by these holds or by anything else.
    static bool hudFocused();

private:
    static void Changed(bool wasFocused);
    static inline Listener s_Listener{nullptr, nullptr};
};

}  // namespace hw
