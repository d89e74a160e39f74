#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Transform;
class UIManager;

/// One level: a child of the activity container. It switches itself off at creation and runs only
/// when the ActivityManager activates it: then it places the hero at its start marker, logs
/// "<name> Activity Start" and, `OnInitDelayTimer` seconds of game time later, invokes `OnInit`, the
/// level's scene-authored start. Scene logic reports the outcome with `ActivityComplete` (at once or
/// after a delay) or `ActivityFailed`; the activity hands it to the HUD and then invokes its hook.
///
/// An activity reports one outcome: after the first, later reports (a second trigger, a delayed
/// completion arriving after a failure) are logged and change nothing.
class Activity final : public Component {
public:
    /// Where the hero stands when the activity starts; may be empty.
    Ref<Transform> PlayerInitPosition;
    /// Seconds of game time between the start and OnInit.
    float OnInitDelayTimer = 0.0f;
    EventHook OnInit;
    EventHook OnComplete;
    EventHook OnFailed;

    /// Binds the HUD and puts the hero at the start marker.
    void Init();
    /// Starts the start-hook routine again with OnInitDelayTimer.
    void OnActivityInit();
    /// The start-hook routine: waits `timer` seconds of game time, then invokes OnInit.
    void OnActivityInitIEnumerator(float timer);
    /// Completion after `delay` seconds of game time.
    void ActivityComplete(float delay);
    /// The delayed completion routine (what ActivityComplete(delay) starts).
    void OnComlpleteIEnumerator(float delay);
    /// Completion at once: the HUD's completion, "<name> Activity Completed", then OnComplete.
    void ActivityComplete();
    /// Failure at once: the HUD's failure, then OnFailed.
    void ActivityFailed();

    bool outcomeReported() const { return m_Reported; }

    static void Describe(TypeBuilder<Activity>& type);

    void OnCreate() override;
    void OnActivate() override;

private:
    Routine InitRoutine(float timer);
    Routine CompleteRoutine(float delay);
    bool AcceptOutcome(const char* what);

    Ref<UIManager> UI;
    bool m_Reported = false;
};

}  // namespace hw
