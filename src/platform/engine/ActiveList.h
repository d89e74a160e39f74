#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace hw {

/// The active members of one kind, kept by whoever walks them: the engine's per-hook component lists,
/// a service's cameras, renderers, canvases or tween players. Each member stores its own index, so adding and removing cost O(1) and a steady
/// frame allocates nothing. Members removed during a walk leave a hole that is closed after the walk;
/// members added during a walk wait for the next one. Order is activation order, except that a
/// removal moves the last member into the freed place.
template <class T>
class ActiveList {
public:
    ActiveList() { m_Items.reserve(64); }
    void Reserve(std::size_t capacity) { m_Items.reserve(capacity); }

    /// `index` lives in the member and must stay valid while it is listed; -1 means not listed.
    void Add(T* item, std::int32_t& index) {
        if (index >= 0) return;
        index = static_cast<std::int32_t>(m_Items.size());
        m_Items.push_back({item, &index});
    }
    void Remove(std::int32_t& index) {
        if (index < 0) return;
        const auto i = static_cast<std::size_t>(index);
        index = -1;
        if (m_Walking) {
            m_Items[i] = {nullptr, nullptr};
            m_HasHoles = true;
            return;
        }
        m_Items[i] = m_Items.back();
        m_Items.pop_back();
        if (i < m_Items.size()) *m_Items[i].second = static_cast<std::int32_t>(i);
    }

    /// Calls `fn(T&)` for every member listed when the walk began and still listed.
    template <class F>
    void Walk(F&& fn) {
        const bool outer = !m_Walking;
        m_Walking = true;
        const std::size_t count = m_Items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = m_Items[i].first) fn(*item);
        if (outer) {
            m_Walking = false;
            if (m_HasHoles) Compact();
        }
    }

    std::size_t size() const { return m_Items.size(); }
    /// May be nullptr inside a walk (a member removed during it).
    T* at(std::size_t i) const { return m_Items[i].first; }

private:
    void Compact() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_Items.size(); ++i) {
            if (!m_Items[i].first) continue;
            m_Items[kept] = m_Items[i];
            *m_Items[kept].second = static_cast<std::int32_t>(kept);
            ++kept;
        }
        m_Items.resize(kept);
        m_HasHoles = false;
    }

    std::vector<std::pair<T*, std::int32_t*>> m_Items;
    bool m_Walking = false;
    bool m_HasHoles = false;
};

}  // namespace hw
