/*
 * Implements the parts of a scene node that need the engine or the transform chain. Activity and
 * path are worked out by walking up the parents on each call, while activation, component creation
 * and moves between scenes are passed to the current Engine.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

SceneObject::~SceneObject() {
    // Components go in reverse order so the transform (first) outlives the others.
    m_ComponentList.clear();
    while (!m_Components.empty()) m_Components.pop_back();
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = m_Transform; t; t = t->parent())
        if (!t->sceneObject().m_ActiveSelf) return false;
    return true;
}

// Setting the current value again returns early, so the engine is not asked to sync. The flag is
// stored first because SyncActivation receives only the object.
void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    Engine::Current().SyncActivation(*this);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0..31 (object " + path() + ")");
        return;
    }
    m_Layer = layer;
}

void SceneObject::SurviveSceneChanges() {
    // Only roots belong to a scene's list, so the whole hierarchy moves through its topmost
    // object, even when called on a deep child.
    Transform& root = m_Transform->root();
    Engine& engine = Engine::Current();
    SceneObject& top = root.sceneObject();
    if (top.m_Scene == &engine.survivorScene()) return;
    engine.RemoveRoot(top);
    engine.AddRoot(top, &engine.survivorScene());
}

Component* SceneObject::AddComponent(const TypeInfo& type) { return &Engine::Current().AddComponent(*this, type); }

std::string SceneObject::path() const {
    std::string result = name();
    for (const Transform* t = m_Transform->parent(); t; t = t->parent()) result = t->sceneObject().name() + "/" + result;
    return result;
}

}  // namespace hw
