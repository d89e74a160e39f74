/*
 * Keeps the instance ids of the objects holding the focus, plus a flag for a hold that waits for
 * its next owner. Hold and HandOver both read focused() before editing this state and pass the old
 * value to Changed, which notifies the subclass only if the result differs.
 */
#include "common/FocusHolder.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace hw {

Ref<FocusHolder> FocusHolder::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    return FindObjectOfType<FocusHolder>();
}

bool FocusHolder::holds(const Object& holder) const {
    return std::find(m_Holders.begin(), m_Holders.end(), holder.instanceId()) != m_Holders.end();
}

void FocusHolder::Hold(const Object& holder, bool focus) {
    const bool wasFocused = focused();
    const auto it = std::find(m_Holders.begin(), m_Holders.end(), holder.instanceId());
    if (focus) {
        if (it == m_Holders.end()) m_Holders.push_back(holder.instanceId());
        m_HandedOver = false;  // the new holder owns the waiting hold from now on
    } else if (it != m_Holders.end()) {
        m_Holders.erase(it);
    } else {
        m_HandedOver = false;
    }
    Changed(wasFocused);
}

void FocusHolder::HandOver(const Object& holder) {
    const bool wasFocused = focused();
    const auto it = std::find(m_Holders.begin(), m_Holders.end(), holder.instanceId());
    if (it != m_Holders.end()) m_Holders.erase(it);
    // Set before Changed compares, so the last holder handing over causes no off-and-on flicker. A
    // caller without a hold sets it too, which can turn the focus on.
    m_HandedOver = true;
    Changed(wasFocused);
}

void FocusHolder::Changed(bool wasFocused) {
    if (focused() != wasFocused) OnFocusChanged(focused());
}

}  // namespace hw
