#pragma once
#include <string>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

/// The per-scene manager pattern shared by the gameplay scene's managers (camera, HUD, dialogue,
/// activities, timelines, fading): a static `Instance` claimed by the first manager created — a second
/// one never replaces it — and found by a search when asked for before any creation hook ran.
template <class T>
Ref<T> FindSceneManager(Ref<T>& instance) {
    if (!instance && Engine::HasCurrent()) instance = FindObjectOfType<T>();
    return instance;
}

/// A manager's creation hook: claims `instance` when free and, with `initFromGameManager`, puts
/// `Init` on the hub's init list (logged when the scene has no hub: Init then never runs). Without it
/// the manager calls Init itself before its first frame. `withoutHub` ends the warning line.
template <auto Init, class T>
void ClaimSceneManager(T& manager, Ref<T>& instance, bool initFromGameManager,
                       const char* withoutHub = "Init never runs") {
    if (!instance) instance = &manager;
    if (!initFromGameManager) return;
    if (const Ref<GameManager> hub = GameManager::Instance())
        hub->m_InitAllBehavior.template Add<Init>(manager);
    else
        Log::Warning(manager.type().name + " on " + manager.sceneObject().path() +
                     ": the scene has no GameManager, so " + withoutHub);
}

}  // namespace hw
