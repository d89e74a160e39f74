#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace hw {

/// The child's attention as the pieces that take it see it: camera focus shots, the dialogue and the
/// cutscenes take a hold while they run and give it back after. While anything holds it the HUD is
/// focused (the hero's controls off, the on-screen controls fading out). The HUD (`UIManager`)
/// implements it by overriding `OnFocusChanged`; the camera folder sits below the HUD's folder, so the
/// holders reach it through this class (`FocusHolder::Find()`), never by including the HUD.
///
/// Holds are counted per holder, so one piece ending never takes the focus away from another that
/// still runs:
/// - `Hold(h, true)` takes `h`'s hold; taking it again counts once.
/// - `Hold(h, false)` gives `h`'s hold back. From a holder that holds nothing it ends a handed-over
///   hold if one waits (that holder is the "next owner" finishing the hand-over), else does nothing.
/// - `HandOver(h)` turns `h`'s hold into a waiting one: focus stays on until some holder takes a hold
///   (and so owns the focus from then on) or gives one back. A shot that leaves the controls off for
///   a following dialogue or cutscene hands over instead of holding for ever.
/// `OnFocusChanged` runs whenever `focused()` flips, inside the call that flipped it.
class FocusHolder : public Component {
public:
    /// The first active focus holder of the loaded scenes, or none (a scene without a HUD).
    static Ref<FocusHolder> Find();

    void Hold(const Object& holder, bool focus);
    void HandOver(const Object& holder);
    /// True while any holder holds the focus or a handed-over hold waits.
    bool focused() const { return !m_Holders.empty() || m_HandedOver; }
    /// True while `holder` itself holds the focus.
    bool holds(const Object& holder) const;
    std::size_t holderCount() const { return m_Holders.size(); }
    bool handOverWaiting() const { return m_HandedOver; }

protected:
    FocusHolder() { m_Holders.reserve(kExpectedHolders); }
    /// The HUD's reaction: fade the controls and switch the hero's controls for `focused`.
    virtual void OnFocusChanged(bool focused) = 0;

private:
    static constexpr std::size_t kExpectedHolders = 8;
    void Changed(bool wasFocused);

    std::vector<std::uint64_t> m_Holders;  // instance ids: a destroyed holder's id stays unique
    bool m_HandedOver = false;
};

}  // namespace hw
