/*
 * Keeps each component's stored index equal to its slot when entries move.
 */
#include "platform/engine/HookList.h"

namespace hw {

void HookList::Reindex(std::size_t i) { m_Items[i]->m_HookIndex[m_Hook] = static_cast<std::int32_t>(i); }

// Survivors slide forward in order: [A, null, B] becomes [A, B], with B's index now 1.
void HookList::Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        if (!m_Items[i]) continue;
        m_Items[kept] = m_Items[i];
        Reindex(kept);
        ++kept;
    }
    m_Items.resize(kept);
    m_HasHoles = false;
}

}  // namespace hw
