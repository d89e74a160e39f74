/*
 * Starts a cutscene in one of two ways: Play hands the chosen level cutscene to the scene's
 * manager, while PlayThisTimeline runs this object's own sequence on a given player and wires the
 * skip button to SkipCutscene. Only the second way stores the player, so SkipCutscene does nothing
 * until PlayThisTimeline has got past its checks.
 */
#include "levelflow/cutscene/TimelineController.h"

#include "levelflow/cutscene/TimelineManager.h"
#include "platform/engine/Log.h"
#include "platform/sequencer/SequencePlayer.h"
#include "platform/ui/Button.h"

namespace hw {

void TimelineController::Describe(TypeBuilder<TimelineController>& type) {
    type.Field("Cutscene", &TimelineController::Cutscene)
        .Field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
        .Field("SkipButton", &TimelineController::SkipButton);
    type.Op("Play", &TimelineController::Play)
        .Op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
        .Op("SkipCutscene", &TimelineController::SkipCutscene);
}

void TimelineController::Play() {
    const Ref<TimelineManager> manager = TimelineManager::Instance();
    if (!manager) {
        Log::Error("TimelineController on " + sceneObject().path() + ": the scene has no TimelineManager");
        return;
    }
    manager->PlayFromTimelines(Cutscene);
}

void TimelineController::PlayThisTimeline(SequencePlayer* player) {
    if (!player) {
        Log::Error("TimelineController on " + sceneObject().path() + ": no sequence player to play on");
        return;
    }
    if (!OverideThisTimeline) {
        Log::Error("TimelineController on " + sceneObject().path() + ": OverideThisTimeline is not set");
        return;
    }
    // Stored before the button check, so the SkipCutscene op still works without a button.
    sequencePlayer = Ref<SequencePlayer>(player);
    player->Play(OverideThisTimeline);
    if (!SkipButton) {
        Log::Error("NoSkipButtton");
        return;
    }
    // Clearing first keeps repeated plays from stacking skip handlers; it drops listeners added
    // elsewhere too.
    SkipButton->onClick.RemoveAllListeners();
    const Ref<TimelineController> self(this);
    SkipButton->onClick.AddListener([self] {
        if (self) self->SkipCutscene();
    });
}

void TimelineController::SkipCutscene() {
    if (!sequencePlayer) return;
    // A 10 second sequence jumps to about 9.8, leaving its last moments to play.
    sequencePlayer->Skip(sequencePlayer->duration() - static_cast<double>(kSkipLead));
}

}  // namespace hw
