// The level flow at work in a talking level: a conversation whose lines are typed one character per
// frame and continued every 40 frames (restarting the typing routine and the speaker's actions,
// one of them with a placement hold), while a focus shot restarts every 3 seconds. Reports the heap
// allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "camera/CameraFocus.h"
#include "levelflow/DialogueManager.h"
#include "levelflow/DialogueTrigger.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

const char* const kScene = R"({"format": 1, "objects": [
  {"id": "hub", "name": "GameManager", "components": [{"type": "GameManager", "Player": {"object": "hero"}}]},
  {"id": "hero", "name": "Main_Player", "tag": "Player", "components": [{"type": "PlayerInput"}]},
  {"id": "brain", "name": "Main Camera", "components": [{"type": "Camera", "isMain": true}, {"type": "CameraBrain"}]},
  {"id": "freeLook", "name": "FreeLook", "components": [{"type": "FreeLookCamera", "priority": 11, "follow": {"object": "hero"}}]},
  {"name": "CameraManager", "components": [{"type": "CameraManager", "CameraBrain": {"object": "brain"}, "MainCamera": {"object": "freeLook"}}]},
  {"name": "EventSystem", "components": [{"type": "InputDispatcher"}]},
  {"template": "templates/DialogueBox.json", "id": "box"},
  {"id": "marker", "name": "Marker", "position": [1, 0, 6]},
  {"template": "templates/Character.json", "id": "pip", "position": [0, 0, 6],
   "overrides": {"Point/ActionTrigger.TeleportPosition": {"object": "marker"},
                 "Dialogue/DialogueTrigger.dialogues": {"Human": {"object": "pip"}, "Focus": {"object": "pip/dialogueCamera"},
                   "dialogue": [
                     {"sentences": "A line long enough to keep the box typing for a good while.", "Actions": {"object": "pip/wave"}},
                     {"sentences": "Another line, pointing at the door with a placement hold.", "Actions": {"object": "pip/point"}}]}}},
  {"id": "shotCam", "name": "ShotCam", "position": [4, 2, 2], "components": [{"type": "VirtualCamera", "priority": 0}]},
  {"name": "Shot", "components": [{"type": "CameraFocus", "FocusTimer": 2, "VirtualCameraFocus": {"object": "shotCam"}}]}
]})";

void BM_TalkingLevelFrame(benchmark::State& state) {
    RegisterAllTypes();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    // The scene names its templates by relative path, so contentRoot has to be set before the
    // engine is built from these options.
    Engine engine(options);
    if (!engine.GetSystem<SceneLoader>().LoadDocumentNow(Json::parse(kScene), "levelflow bench", "Bench")) {
        state.SkipWithError("the bench scene does not load");
        return;
    }
    // Shot is named in kScene itself, but Dialogue comes from the Character template, so renaming
    // that child there must be matched in the lookup below.
    engine.Frame(1.0f / 60.0f);
    auto* dialogue = engine.FindObjectByName("Dialogue")->GetComponent<DialogueTrigger>();
    auto* manager = engine.FindObjectOfType<DialogueManager>();
    auto* shot = engine.FindObjectByName("Shot")->GetComponent<CameraFocus>();
    std::int64_t frames = 0;
    auto frame = [&] {
        // The conversation has only two sentences, so it is started again whenever it has ended.
        // This keeps some line being typed for the whole run.
        if (!manager->isDialogingNow()) dialogue->TriggerDialogue();
        if (frames % 40 == 39) manager->DisplayNextSentence();
        // 180 frames of 1/60 s make the 3 seconds. Frame 0 qualifies too, so the first shot
        // already starts in the warm-up.
        if (frames % 180 == 0) shot->Focus();
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Ten seconds of game time: 15 continues (frames 39, 79 up to 599) and four focus shots (0,
    // 180, 360, 540) happen before anything is counted, so first-use allocations stay out of the
    // result.
    for (int i = 0; i < 600; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    // The result is an average over the measured frames. Work done only on a continue shows up as
    // a fraction: one allocation per continue is 75 in 3000 frames, or 0.025.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - first);
}
// The iteration count is fixed so that each run measures the same mix of plain frames, continues
// and focus shots.
BENCHMARK(BM_TalkingLevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
