/*
 * Drives the gameplay scene from one component: OnStart runs the init pass, while the frame and
 * physics hooks pass straight on to their callback lists. The init pass binds Controller before it
 * calls the init list, and SetControlls works only through that handle. Other code reaches the hub
 * through Instance, which can find it by search before OnCreate has stored it.
 */
#include "core/GameManager.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Device.h"
#include "common/ControlGate.h"

namespace hw {
namespace {
constexpr int kTargetFrameRate = 60;
}  // namespace

Ref<GameManager> GameManager::s_Instance;

Ref<GameManager> GameManager::Instance() {
    // A successful search is kept for later calls; an empty result is not, so the next call
    // searches again.
    if (!s_Instance && Engine::HasCurrent()) s_Instance = FindObjectOfType<GameManager>();
    return s_Instance;
}

void GameManager::Describe(TypeBuilder<GameManager>& type) {
    type.Field("Player", &GameManager::Player).Field("Starting_Event", &GameManager::Starting_Event);
    type.Op("InitAllBehavior", &GameManager::InitAllBehavior)
        .Op("SetControlls", &GameManager::SetControlls)
        .Op("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .Op("TimeScale", &GameManager::TimeScale)
        .Op("Destroy_Object", &GameManager::Destroy_Object)
        .Op("GoogleAnalytic", &GameManager::GoogleAnalytic);
    type.State("Mobile", [](const GameManager& g) { return g.Mobile; });
    type.State("initialised", [](const GameManager& g) { return g.m_Initialised; });
    // The sizes count entries in force; adds and removes made during a call of a list show up only
    // after it ends.
    type.State("initListSize", [](const GameManager& g) { return g.m_InitAllBehavior.size(); });
    type.State("tickListSize", [](const GameManager& g) { return g.m_TickUpdate.size(); });
    type.State("fixedTickListSize", [](const GameManager& g) { return g.m_FixedTickUpdate.size(); });
}

void GameManager::OnCreate() {
    // A second manager in the scene leaves the first one in charge.
    if (!s_Instance) s_Instance = this;
}

void GameManager::OnStart() {
    InitAllBehavior();
}

void GameManager::OnFrame() {
    m_TickUpdate.Call();
}

void GameManager::OnPhysicsStep() {
    m_FixedTickUpdate.Call();
}

// Follows the Player handle on each call, so the result is null once that component is gone and
// must not be kept across frames.
SceneObject* GameManager::Hero() const {
    return Player ? &Player->sceneObject() : nullptr;
}

void GameManager::InitAllBehavior() {
    Mobile = Device::Current().isMobilePlatform();
    Time::SetTargetFrameRate(kTargetFrameRate);
    // Cleared first, so a pass that finds no hero or no gate leaves no earlier binding behind.
    Controller = nullptr;
    if (SceneObject* hero = Hero()) {
        Controller = hero->GetComponent<ControlGate>();
        if (!Controller)
            Log::Warning("GameManager: the Player object \"" + hero->name() +
                         "\" has no PlayerInput; the hero's controls cannot be switched");
    } else {
        Log::Warning("GameManager: Player is not set; the hero's controls cannot be switched");
    }
    // Runs after Mobile and Controller are set, so each registered Init can already read them;
    // Starting_Event comes last, after the managers have had their turn.
    m_InitAllBehavior.Call();
    m_Initialised = true;
    Starting_Event.Invoke();
}

void GameManager::SetControlls(bool value) {
    if (!Controller) {
        // Tells a gate that was bound and later destroyed, which earns a warning, from one never
        // bound, which is passed over silently.
        if (Controller.isSet())
            Log::Warning("GameManager.SetControlls: the hero's PlayerInput no longer exists");
        return;
    }
    Controller->SetCanControl(value);
}

void GameManager::SetPlayerPosition(Transform* t) {
    if (!t) return;
    SceneObject* hero = Hero();
    if (!hero) {
        Log::Warning("GameManager.SetPlayerPosition: Player is not set; the hero stays where it is");
        return;
    }
    hero->transform().SetPositionAndRotation(t->position(), t->rotation());
}

void GameManager::TimeScale(float time) {
    // Turns away only NaN and infinities; 0 goes through and stalls waits that count game time.
    if (!std::isfinite(time)) {
        Log::Error("GameManager.TimeScale: " + std::to_string(time) + " is not a time scale; it stays " +
                   std::to_string(Time::timeScale()));
        return;
    }
    Time::SetTimeScale(time);
}

void GameManager::Destroy_Object(SceneObject* obj) {
    if (obj) Destroy(*obj);
}

void GameManager::GoogleAnalytic(const std::string& str) {
    Log::Info(str);
}

}  // namespace hw
