/*
 * Creates copies of a template up front and lends them out, switching them on and off between
 * uses. An instance's id is its index in m_Instances and m_IsFree, while m_Free is a stack of ids
 * to lend. GetNew takes from that stack and turns to Grow only once it is empty; Free puts ids
 * back.
 */
#include "platform/kit/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/PooledObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {

ObjectPool::ObjectPool(const Template& source, int count, Transform* parent)
    : m_Name(source.path), m_Parent(parent) {
    const int n = std::max(0, count);
    m_Instances.reserve(static_cast<std::size_t>(n));
    m_Free.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SceneObject* made = Instantiate(source, parent);
        // A failed copy is left out, so ids stay dense and the pool may end up smaller than count.
        if (!made) continue;
        made->SetActive(false);
        const int id = static_cast<int>(m_Instances.size());
        m_Instances.emplace_back(made);
        if (auto* pooled = made->GetComponent<PooledObject>()) pooled->JoinPool(this, id);
    }
    // Never-used instances in id order under every freed one: the first handed out is id 0.
    for (int id = static_cast<int>(m_Instances.size()) - 1; id >= 0; --id) m_Free.push_back(id);
    m_IsFree.assign(m_Instances.size(), true);
}

// The instances are not destroyed here, only detached, so that none keeps a pointer to a dead
// pool.
ObjectPool::~ObjectPool() {
    for (const Ref<SceneObject>& i : m_Instances)
        if (SceneObject* object = i.get())
            if (auto* pooled = object->GetComponent<PooledObject>()) pooled->JoinPool(nullptr, -1);
}

SceneObject* ObjectPool::GetNew() {
    while (!m_Free.empty()) {
        // The last freed id goes out first: with three instances, lending 0 and 1 and then freeing
        // 0 makes the next call return 0, not 2.
        const int id = m_Free.back();
        m_Free.pop_back();
        m_IsFree[static_cast<std::size_t>(id)] = false;
        SceneObject* object = m_Instances[static_cast<std::size_t>(id)].get();
        if (!object) continue;  // destroyed while it was out
        object->SetActive(true);
        return object;
    }
    if (m_GrowFrom) return Grow();
    if (!m_ReportedEmpty) {
        m_ReportedEmpty = true;
        Log::Warning("ObjectPool of " + m_Name + ": empty, nothing handed out");
    }
    return nullptr;
}

SceneObject* ObjectPool::Grow() {
    // Every instance is out (or gone): an ordinary moment for a busy launcher, so nothing is logged.
    SceneObject* made = Instantiate(*m_GrowFrom, m_Parent);
    if (!made) return nullptr;  // the template's problems are logged by Instantiate
    std::size_t slot = m_Instances.size();
    // The slot of a destroyed instance is reused, so losses do not lengthen the arrays. Its
    // m_IsFree is already false, since Grow runs only with m_Free empty.
    for (std::size_t i = 0; i < m_Instances.size(); ++i)
        if (!m_Instances[i]) {
            slot = i;
            break;
        }
    if (slot == m_Instances.size()) {
        m_Instances.emplace_back();
        m_IsFree.push_back(false);
    }
    m_Instances[slot] = made;
    if (auto* pooled = made->GetComponent<PooledObject>()) pooled->JoinPool(this, static_cast<int>(slot));
    return made;
}

void ObjectPool::Free(SceneObject& instance) {
    const int id = IdOf(instance);
    if (id < 0) return;
    instance.SetActive(false);
    // Without this check a second Free of the same instance would stack its id twice and lend one
    // object to two callers.
    if (!m_IsFree[static_cast<std::size_t>(id)]) {
        m_IsFree[static_cast<std::size_t>(id)] = true;
        m_Free.push_back(id);
    }
}

int ObjectPool::freeCount() const {
    int n = 0;
    // An instance destroyed while free leaves its id on the stack; GetNew would skip it, so it is
    // not counted.
    for (int id : m_Free)
        if (m_Instances[static_cast<std::size_t>(id)]) ++n;
    return n;
}

SceneObject* ObjectPool::instance(int id) const {
    if (id < 0 || id >= size()) return nullptr;
    return m_Instances[static_cast<std::size_t>(id)].get();
}

int ObjectPool::IdOf(const SceneObject& instance) const {
    // A pooled projectile knows its id: no search.
    if (const auto* pooled = instance.GetComponent<PooledObject>())
        if (pooled->pool() == this) return pooled->poolId();
    for (std::size_t i = 0; i < m_Instances.size(); ++i)
        if (m_Instances[i].get() == &instance) return static_cast<int>(i);
    return -1;
}

}  // namespace hw
