#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace hw {

/// The components that use one per-frame hook. Order is free. Entries removed while the list is
/// being walked leave a hole that is closed after the walk; entries added during a walk wait for the
/// next one. Adding reuses reserved capacity, so a steady frame allocates nothing.
class HookList {
public:
    void Add(Component* c, std::int32_t& index) {
        index = static_cast<std::int32_t>(m_Items.size());
        m_Items.push_back(c);
    }
    void Remove(std::int32_t& index) {
        if (index < 0) return;
        const auto i = static_cast<std::size_t>(index);
        index = -1;
        if (m_Walking) {
            m_Items[i] = nullptr;
            m_HasHoles = true;
            return;
        }
        m_Items[i] = m_Items.back();
        m_Items.pop_back();
        if (i < m_Items.size()) Reindex(i);
    }

    /// Calls `fn(component)` for every entry present when the walk began.
    template <class F>
    void Walk(F&& fn) {
        const bool outer = !m_Walking;
        m_Walking = true;
        const std::size_t count = m_Items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (Component* c = m_Items[i]) fn(c);
        if (outer) {
            m_Walking = false;
            if (m_HasHoles) Compact();
        }
    }
    std::size_t size() const { return m_Items.size(); }

private:
    void Reindex(std::size_t i);
    void Compact();
    std::vector<Component*> m_Items;
    bool m_Walking = false;
    bool m_HasHoles = false;
    friend class Engine;
    std::size_t m_Hook = 0;  // which of the component's indices this list maintains
};

}  // namespace hw
