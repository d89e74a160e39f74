/*
 * Turns the activation and deactivation of a cutscene's object into a start and an end: the skip
 * button is switched, attention is held or released, and then the matching hook is invoked.
 */
#include "levelflow/cutscene/TimelineEvents.h"

#include "common/FocusHolds.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace hw {

void TimelineEvents::Describe(TypeBuilder<TimelineEvents>& type) {
    type.Field("SkipAble", &TimelineEvents::SkipAble)
        .Field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
        .Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
}

void TimelineEvents::OnActivate() {
    Log::Info("Cutscene Start: " + sceneObject().name());
    if (const Ref<TimelineManager> manager = TimelineManager::Instance()) {
        manager->SkipButtonHandler(SkipAble);
        // Passes this object as the holder, not the manager, so the release in OnDeactivate
        // matches it.
        manager->isTimeLine(true, *this);
    } else {
        Log::Warning("TimelineEvents on " + sceneObject().path() + ": the scene has no TimelineManager");
        FocusHolds::Hold(*this, true);
    }
    OnTimelineStart.Invoke();
}

void TimelineEvents::OnDeactivate() {
    Log::Info("Cutscene End: " + sceneObject().name());
    if (const Ref<TimelineManager> manager = TimelineManager::Instance()) manager->SkipButtonHandler(false);
    // Given back in any case: at an unload the manager may be gone before this object.
    FocusHolds::Hold(*this, false);
    // Invoked last, so listeners run with the button hidden and this object's hold already
    // released.
    OnTimelineEnd.Invoke();
}

}  // namespace hw
