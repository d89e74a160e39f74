/*
 * Plays level cutscenes from the Custscens list on one sequence player and looks after the skip
 * button and the attention hold. Init finds the hero's TimelineHandler and hides the button;
 * playing a cutscene only rewires the button, and showing it is left to SkipButtonHandler.
 * Skipping jumps the player close to the end instead of stopping it.
 */
#include "levelflow/cutscene/TimelineManager.h"

#include "common/FocusHolds.h"
#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "levelflow/cutscene/TimelineHandler.h"
#include "platform/engine/Log.h"
#include "platform/sequencer/SequencePlayer.h"
#include "platform/ui/Button.h"

namespace hw {

Ref<TimelineManager> TimelineManager::s_Instance;

Ref<TimelineManager> TimelineManager::Instance() {
    return FindSceneManager(s_Instance);
}

void TimelineManager::Describe(TypeBuilder<TimelineManager>& type) {
    type.Field("InitFromGameManager", &TimelineManager::InitFromGameManager)
        .Field("SkipButton", &TimelineManager::SkipButton)
        .Field("sequencePlayer", &TimelineManager::sequencePlayer)
        .Field("Custscens", &TimelineManager::Custscens)
        .Field("CurrentCutscene", &TimelineManager::CurrentCutscene);
    // The casts pick one overload each: ops reach the versions taking a Cutscene and a lone bool,
    // not those taking an index or a holder.
    type.Op("Init", &TimelineManager::Init)
        .Op("PlayFromTimelines",
            static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines))
        .Op("SkipCutscene", &TimelineManager::SkipCutscene)
        .Op("SkipButtonHandler", &TimelineManager::SkipButtonHandler)
        .Op("isTimeLine", static_cast<void (TimelineManager::*)(bool)>(&TimelineManager::isTimeLine));
    type.State("hasPlayer", [](const TimelineManager& m) { return static_cast<bool>(m.Player); });
}

void TimelineManager::OnCreate() {
    ClaimSceneManager<&TimelineManager::Init>(*this, s_Instance, InitFromGameManager);
}

void TimelineManager::OnStart() {
    // With InitFromGameManager set, Init is not run from here and has to be triggered elsewhere.
    if (!InitFromGameManager) Init();
}

void TimelineManager::Init() {
    // Reset first, so a repeated Init cannot keep a handler from an earlier hero when the new
    // lookup finds none.
    Player = Ref<TimelineHandler>();
    if (const Ref<GameManager> hub = GameManager::Instance(); hub && hub->Player)
        Player = Ref<TimelineHandler>(hub->Player->sceneObject().GetComponent<TimelineHandler>());
    if (!Player)
        Log::Warning("TimelineManager on " + sceneObject().path() +
                     ": the hero carries no TimelineHandler; cutscenes still play");
    SkipButtonHandler(false);
}

void TimelineManager::PlayFromTimelines(Cutscene cutscene) {
    // The enumerator's number is the position in Custscens, so the list order must follow the
    // enum.
    PlayFromTimelines(static_cast<int>(cutscene));
}

void TimelineManager::PlayFromTimelines(int index) {
    if (Custscens.empty()) {
        Log::Error("TimelineManager on " + sceneObject().path() +
                   ": no cutscenes in Custscens; nothing plays");
        return;
    }
    if (!sequencePlayer) {
        Log::Error("TimelineManager on " + sceneObject().path() +
                   ": sequencePlayer is not set; nothing plays");
        return;
    }
    const int last = static_cast<int>(Custscens.size()) - 1;
    // Out-of-range indexes are clamped, not refused. With three entries, last is 2: -1 plays entry
    // 0, 1 plays entry 1 and 7 plays entry 2. The empty list was turned away above, so the result
    // is always a valid position, though the entry itself may still be null.
    const int chosen = index < 0 ? 0 : (index > last ? last : index);
    if (!Custscens[static_cast<std::size_t>(chosen)]) {
        Log::Error("TimelineManager on " + sceneObject().path() + ": Custscens[" + std::to_string(chosen) +
                   "] is empty; nothing plays");
        return;
    }
    sequencePlayer->Play(Custscens[static_cast<std::size_t>(chosen)]);
    if (SkipButton) {
        SkipButton->onClick.RemoveAllListeners();
        const Ref<TimelineManager> self(this);
        // Holds a Ref instead of a bare this, so a click after the manager is gone does nothing.
        SkipButton->onClick.AddListener([self] {
            if (self) self->SkipCutscene();
        });
    }
}

void TimelineManager::SkipCutscene() {
    if (!sequencePlayer) return;
    sequencePlayer->Skip(sequencePlayer->duration() - static_cast<double>(kSkipLead));
}

void TimelineManager::SkipButtonHandler(bool skiable) {
    if (SkipButton) SkipButton->sceneObject().SetActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
    // Holds in the manager's own name, so a hold taken here must be released here too; it is
    // separate from one taken for a TimelineEvents object.
    isTimeLine(status, *this);
}

void TimelineManager::isTimeLine(bool status, const Object& holder) {
    FocusHolds::Hold(holder, status);
}

}  // namespace hw
