/*
 * Calls target and thunk pairs in the order they were added, and lets callbacks change the list
 * meanwhile. Change applies at once when no Call is running; otherwise it queues, and the
 * outermost Call applies the queue in order once its loop ends. m_Depth counts the nested calls.
 */
#include "core/CallbackList.h"

#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace hw {

CallbackList::CallbackList(const char* name, std::size_t reserve) : m_Name(name) {
    m_Entries.reserve(reserve);
    m_Pending.reserve(reserve);
}

void CallbackList::Change(const Entry& entry, bool add) {
    if (m_Depth > 0)
        m_Pending.push_back({entry, add});
    else
        Apply(entry, add);
}

void CallbackList::Apply(const Entry& entry, bool add) {
    if (add) {
        m_Entries.push_back(entry);
        return;
    }
    // Searches from the back, so of duplicate pairs the latest goes: A, B, A becomes A, B.
    // Removing an absent pair does nothing.
    for (std::size_t i = m_Entries.size(); i-- > 0;)
        if (m_Entries[i].SamePair(entry)) {
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CallbackList::Call() {
    if (m_Entries.empty()) return;
    ++m_Depth;
    // Changes are deferred while m_Depth > 0, so the entries cannot move under this loop.
    const std::size_t count = m_Entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object* target = m_Entries[i].target.get();
        if (!target) {
            m_SawDeadEntry = true;
            continue;
        }
        // Exceptions stop here so that the depth is still lowered; otherwise later changes would
        // queue for ever. A failure also skips the remaining entries of this call.
        try {
            m_Entries[i].thunk(*target);
        } catch (const std::exception& e) {
            Engine::LogFailure(dynamic_cast<const Component*>(target), m_Name, e.what());
            break;
        } catch (...) {
            Engine::LogFailure(dynamic_cast<const Component*>(target), m_Name, "unknown error");
            break;
        }
    }
    // A nested call must leave the entries alone, because an outer loop is still indexing them.
    if (--m_Depth > 0) return;
    if (m_SawDeadEntry) DropDeadEntries();
    for (const PendingChange& change : m_Pending) Apply(change.entry, change.add);
    m_Pending.clear();
}

void CallbackList::DropDeadEntries() {
    m_SawDeadEntry = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].target) m_Entries[kept++] = m_Entries[i];
    m_Entries.resize(kept);
}

}  // namespace hw
