/*
 * Chooses which level of the scene runs and forwards outcome requests to it. Init rebuilds the
 * level list from the container's children and then activates the one selected by the stored
 * preference, leaving the others off. currentActivity is the link to the running level: the
 * completion and failure calls go through it and only log a warning when it is empty. Unlocking
 * writes the preference alone, which takes effect the next time NextActivity reads it.
 */
#include "levelflow/ActivityManager.h"

#include "common/PreferenceKeys.h"
#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "levelflow/Activity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/TextFormat.h"
#include "platform/services/UsageStatistics.h"

namespace hw {
namespace {

PreferenceStore& Prefs() { return PreferenceStore::Current(); }

}  // namespace

Ref<ActivityManager> ActivityManager::s_Instance;

void ActivityManager::Describe(TypeBuilder<ActivityManager>& type) {
    type.Field("InitFromGameManager", &ActivityManager::InitFromGameManager)
        .Field("Activities", &ActivityManager::Activities);
    type.Op("Init", &ActivityManager::Init)
        .Op("GetActivites", &ActivityManager::GetActivites)
        .Op("NextActivity", &ActivityManager::NextActivity)
        .Op("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .Op("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
        .Op("NexActivityUnlock", &ActivityManager::NexActivityUnlock);
    type.State("activityCount", [](const ActivityManager& m) { return m.Activity.size(); })
        .State("currentActivity", [](const ActivityManager& m) {
            return m.currentActivity ? m.currentActivity->sceneObject().name() : std::string();
        });
}

void ActivityManager::OnCreate() {
    ClaimSceneManager<&ActivityManager::Init>(*this, s_Instance, InitFromGameManager, "no level starts");
}

void ActivityManager::OnStart() {
    // Covers the case where the hub does not run Init.
    if (!InitFromGameManager) Init();
}

void ActivityManager::Init() {
    GetActivites();
    NextActivity();
}

void ActivityManager::GetActivites() {
    // Emptied first, so running Init again does not list the levels twice. If the container is
    // missing the list stays empty, and NextActivity then clears currentActivity.
    Activity.clear();
    SceneObject* container = Activities.get();
    if (!container) {
        Log::Error("ActivityManager on " + sceneObject().path() + ": Activities is not set; no level can start");
        return;
    }
    const Transform& t = container->transform();
    Activity.reserve(static_cast<std::size_t>(t.childCount()));
    // Child order decides the level number, so reordering the children in the scene changes which
    // level a stored index selects.
    for (int i = 0; i < t.childCount(); ++i) Activity.emplace_back(&t.GetChild(i)->sceneObject());
}

void ActivityManager::NextActivity() {
    // Every level goes off before one goes on, so two are not left running together. It also means
    // that a level which was already on is activated afresh.
    for (const Ref<SceneObject>& level : Activity)
        if (SceneObject* o = level.get()) o->SetActive(false);
    if (Activity.empty()) {
        currentActivity = nullptr;
        return;
    }
    int index = Prefs().GetInt(PreferenceKeys::Activity);
    // With 3 levels the valid indexes are 0 to 2; a stored 3 or -1 falls back to 0. The sign is
    // tested before the cast because a negative number would become a huge unsigned one.
    if (index < 0 || static_cast<std::size_t>(index) >= Activity.size()) {
        Log::Error("ActivityManager: \"Activity\" is " + TextFormat::Int(index) + " but there are " +
                   TextFormat::Int(static_cast<int>(Activity.size())) + " activities; level 0 runs instead");
        index = 0;
        Prefs().SetInt(PreferenceKeys::Activity, 0);
    }
    SceneObject* level = Activity[static_cast<std::size_t>(index)].get();
    if (!level) {
        currentActivity = nullptr;
        return;
    }
    level->SetActive(true);
    // The hw:: qualifier is needed because the member list named Activity hides the class of that
    // name here.
    currentActivity = level->GetComponent<hw::Activity>();
    if (!currentActivity)
        Log::Error("ActivityManager: \"" + level->name() + "\" has no Activity component; it runs without one");
}

void ActivityManager::CurrentActivityComplete() {
    if (!currentActivity) {
        Log::Warning("ActivityManager.CurrentActivityComplete: no activity is running");
        return;
    }
    currentActivity->ActivityComplete();
    // The preference is read after the completion hook has been invoked, so an index stored by
    // that hook is the one reported.
    UsageStatistics::ReportScreenView("Level Skiped = " + TextFormat::Int(Prefs().GetInt(PreferenceKeys::Activity)));
}

void ActivityManager::CurrentActivityFailed(float Delay) { StartRoutine(Level_Failed(Delay)); }

Routine ActivityManager::Level_Failed(float Delay) {
    co_await Wait(Delay);
    // Looked up after the wait, so the failure goes to the level that is current then, not the one
    // at the time of the call.
    if (currentActivity)
        currentActivity->ActivityFailed();
    else
        Log::Warning("ActivityManager.CurrentActivityFailed: no activity is running");
}

// The index is stored unchecked; NextActivity does the range check when it reads it.
void ActivityManager::NexActivityUnlock(int i) { Prefs().SetInt(PreferenceKeys::Activity, i); }

}  // namespace hw
