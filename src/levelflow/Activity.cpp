/*
 * Runs one level from activation to its single reported outcome. Activation places the player,
 * logs the start and starts a timed routine that invokes OnInit. Completion and failure both pass
 * through AcceptOutcome and share m_Reported, so whichever arrives first wins. Delayed completion
 * is only a wait in front of the immediate one, and the outcome is checked when the wait is over.
 */
#include "levelflow/Activity.h"

#include "core/GameManager.h"
#include "levelflow/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {
namespace {

// The hub's log line, or the plain log in a scene without a hub.
void Analytic(const std::string& line) {
    if (const Ref<GameManager> hub = GameManager::Instance())
        hub->GoogleAnalytic(line);
    else
        Log::Info(line);
}

}  // namespace

void Activity::Describe(TypeBuilder<Activity>& type) {
    type.Field("PlayerInitPosition", &Activity::PlayerInitPosition)
        .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .Field("OnInit", &Activity::OnInit)
        .Field("OnComplete", &Activity::OnComplete)
        .Field("OnFailed", &Activity::OnFailed);
    // ActivityComplete is overloaded, so the casts pick the immediate and the delayed version;
    // both are registered under the same name.
    type.Op("Init", &Activity::Init)
        .Op("OnActivityInit", &Activity::OnActivityInit)
        .Op("OnActivityInitIEnumerator", &Activity::OnActivityInitIEnumerator)
        .Op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
        .Op("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
        .Op("OnComlpleteIEnumerator", &Activity::OnComlpleteIEnumerator)
        .Op("ActivityFailed", &Activity::ActivityFailed);
    type.State("outcomeReported", [](const Activity& a) { return a.m_Reported; });
}

void Activity::OnCreate() {
    // No level runs until the manager picks it.
    sceneObject().SetActive(false);
}

void Activity::OnActivate() {
    Init();
    Analytic(sceneObject().name() + " Activity Start");
    OnActivityInit();
}

void Activity::Init() {
    // The HUD is looked up at each activation; the outcome methods look again if it was not found
    // here. Without a marker or a hub the player stays where it is.
    UI = UIManager::Instance();
    if (Transform* marker = PlayerInitPosition.get())
        if (const Ref<GameManager> hub = GameManager::Instance()) hub->SetPlayerPosition(marker);
}

void Activity::OnActivityInit() { OnActivityInitIEnumerator(OnInitDelayTimer); }

void Activity::OnActivityInitIEnumerator(float timer) { StartRoutine(InitRoutine(timer)); }

Routine Activity::InitRoutine(float timer) {
    co_await Wait(timer);
    OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) { OnComlpleteIEnumerator(delay); }

void Activity::OnComlpleteIEnumerator(float delay) { StartRoutine(CompleteRoutine(delay)); }

Routine Activity::CompleteRoutine(float delay) {
    co_await Wait(delay);
    // This calls the overload without arguments, which checks the outcome now. If completion is
    // requested with a delay of 2 s and the level fails after 1 s, this call is logged and
    // ignored.
    ActivityComplete();
}

// Tests the flag without setting it; the caller sets it after a true result. Nothing in this class
// clears it again, so reactivating the object does not allow a second outcome.
bool Activity::AcceptOutcome(const char* what) {
    if (!m_Reported) return true;
    Log::Info(sceneObject().name() + " " + what + ": the outcome has already been reported; ignored");
    return false;
}

void Activity::ActivityComplete() {
    if (!AcceptOutcome("ActivityComplete")) return;
    // Set before the HUD and the hook are called, so a report made from inside either of them is
    // refused instead of running the completion again.
    m_Reported = true;
    if (!UI) UI = UIManager::Instance();
    if (UI)
        UI->MissionComplete();
    else
        Log::Warning(sceneObject().name() + ": the scene has no UIManager; the completion shows no panel");
    Analytic(sceneObject().name() + " Activity Completed");
    OnComplete.Invoke();
}

void Activity::ActivityFailed() {
    if (!AcceptOutcome("ActivityFailed")) return;
    m_Reported = true;
    if (!UI) UI = UIManager::Instance();
    if (UI)
        UI->MissionFailed();
    else
        Log::Warning(sceneObject().name() + ": the scene has no UIManager; the failure shows no panel");
    OnFailed.Invoke();
}

}  // namespace hw
