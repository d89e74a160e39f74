/*
 * Answers for one carousel character whether it is owned and which renderer draws it. Ownership is
 * read from the preference store at start, and again whenever Unlock_Checker is called, so a
 * purchase shows in Locked only after that call.
 */
#include "menus/ItemsManager.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace hw {

void ItemsManager::Describe(TypeBuilder<ItemsManager>& type) {
    type.Field("Locked", &ItemsManager::Locked)
        .Field("Price", &ItemsManager::Price)
        .Field("Wings", &ItemsManager::Wings)
        .Field("Skin_textures", &ItemsManager::Skin_textures);
    type.Op("Unlock_Checker", &ItemsManager::Unlock_Checker).Op("DestroyItem", &ItemsManager::DestroyItem);
}

void ItemsManager::OnStart() {
    Unlock_Checker();
}

void ItemsManager::Unlock_Checker() {
    // The object's name is the key: renaming the object in the scene loses the stored ownership.
    Locked = PreferenceStore::Current().GetInt(sceneObject().name()) != 1;
}

Renderer* ItemsManager::ItemMesh() const {
    if (Renderer* own = sceneObject().GetComponent<Renderer>()) return own;
    return sceneObject().GetComponentInChildren<Renderer>();
}

void ItemsManager::DestroyItem() {
    Destroy(sceneObject());
}

}  // namespace hw
