#include "platform/kit/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/PooledObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {

ObjectPool::ObjectPool(const Template& source, int count, Transform* parent) : m_Name(source.path) {
    const int n = std::max(0, count);
    m_Instances.reserve(static_cast<std::size_t>(n));
    m_Free.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SceneObject* made = Instantiate(source, parent);
        if (!made) continue;
        made->SetActive(false);
        const int id = static_cast<int>(m_Instances.size());
        m_Instances.emplace_back(made);
        if (auto* pooled = made->GetComponent<PooledObject>()) pooled->JoinPool(this, id);
    }
    // Never-used instances in id order under every freed one: the first handed out is id 0.
    for (int id = static_cast<int>(m_Instances.size()) - 1; id >= 0; --id) m_Free.push_back(id);
}

ObjectPool::~ObjectPool() {
    for (const Ref<SceneObject>& i : m_Instances)
        if (SceneObject* object = i.get())
            if (auto* pooled = object->GetComponent<PooledObject>()) pooled->JoinPool(nullptr, -1);
}

SceneObject* ObjectPool::GetNew() {
    while (!m_Free.empty()) {
        const int id = m_Free.back();
        m_Free.pop_back();
        SceneObject* object = m_Instances[static_cast<std::size_t>(id)].get();
        if (!object) continue;  // destroyed while it was out
        object->SetActive(true);
        return object;
    }
    if (!m_ReportedEmpty) {
        m_ReportedEmpty = true;
        Log::Warning("ObjectPool of " + m_Name + ": empty, nothing handed out");
    }
    return nullptr;
}

void ObjectPool::Free(SceneObject& instance) {
    const int id = IdOf(instance);
    if (id < 0) return;
    instance.SetActive(false);
    if (std::find(m_Free.begin(), m_Free.end(), id) == m_Free.end()) m_Free.push_back(id);
}

int ObjectPool::freeCount() const {
    int n = 0;
    for (int id : m_Free)
        if (m_Instances[static_cast<std::size_t>(id)]) ++n;
    return n;
}

SceneObject* ObjectPool::instance(int id) const {
    if (id < 0 || id >= size()) return nullptr;
    return m_Instances[static_cast<std::size_t>(id)].get();
}

int ObjectPool::IdOf(const SceneObject& instance) const {
    for (std::size_t i = 0; i < m_Instances.size(); ++i)
        if (m_Instances[i].get() == &instance) return static_cast<int>(i);
    return -1;
}

}  // namespace hw
