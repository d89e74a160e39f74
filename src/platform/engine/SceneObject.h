#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace hw {

class Component;
class Transform;
class Scene;
struct TypeInfo;

/// A node of the scene hierarchy: a transform (always its first component), further components in
/// order, a tag, a layer (0–31) and an own active flag. Created and destroyed only through the engine.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    Transform& transform() const { return *m_Transform; }
    Scene* scene() const { return m_Scene; }
    /// The id the object was authored with in its file ("" for objects made at run time).
    const std::string& authoredId() const { return m_AuthoredId; }

    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_ActiveSelf; }
    /// False while this object or any ancestor is inactive.
    bool activeInHierarchy() const;
    /// Runs the activation or deactivation hooks of the subtree synchronously, inside the call.
    void SetActive(bool active);

    /// Marks the object (and its hierarchy) to live on through later scene loads.
    void SurviveSceneChanges();

    const std::vector<Component*>& components() const { return m_ComponentList; }

    /// The first component of type T (or derived from it, or implementing it) on this object.
    template <class T>
    T* GetComponent() const {
        for (Component* c : m_ComponentList)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (Component* c : m_ComponentList)
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    /// This object first, then its descendants depth-first in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    /// The path from the scene root, names joined by '/'.
    std::string path() const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
    SceneObject() = default;

    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::vector<Component*> m_ComponentList;  // same order, for cheap iteration and lookup
    Scene* m_Scene = nullptr;
    std::string m_Tag = "Untagged";
    std::string m_AuthoredId;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_HierarchyApplied = false;  // the engine has run activation hooks for the current state
    bool m_Building = false;          // built from content, not yet live
    bool m_Freeing = false;           // being freed at the end of the frame
    std::size_t m_StorageIndex = 0;
};

}  // namespace hw

#include "platform/engine/Transform.h"

namespace hw {

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    const Transform& tr = transform();
    for (int i = 0; i < tr.childCount(); ++i) {
        const SceneObject& child = tr.GetChild(i)->sceneObject();
        if (!includeInactive && !child.activeSelf()) continue;
        if (T* t = child.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    const Transform& tr = transform();
    for (int i = 0; i < tr.childCount(); ++i) {
        const SceneObject& child = tr.GetChild(i)->sceneObject();
        if (!includeInactive && !child.activeSelf()) continue;
        child.GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (T* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace hw

namespace hw {
template <class T>
T* Component::GetComponent() const {
    return m_Owner->GetComponent<T>();
}
}  // namespace hw
