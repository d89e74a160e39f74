// The heaviest level in play: Sky Foundry (activity 5 of the Gameplay scene, 13 creatures and droids:
// four chompers, four spitters, one wheeled droid, two hovering droids and two turrets).
//
// The fight: the autopilot plays the level from its start (it skips the opening cutscene, talks to
// the inventor, fetches the battery and goes through the gate) and, before it reaches the goal, the
// bench takes the controls: the hero, made invulnerable so that it stays in the fight, runs a loop
// through the whole arena past every foe, striking with the staff every 1.5 s. After a lap of
// warming up (every foe met, its pools and buffers sized), 3,000 frames of 1/60 s are measured: the
// engine's whole frame (game hooks, physics, animation, navigation, sequences, camera), its heap
// allocations, and where its time goes by frame stage and by engine system, through the engine's
// frame profiler. The same fight with the level's opening cutscene played again at the start of the
// window and every 1,000 frames (it holds the controls while it runs), and once more without the
// profiler, to show what attaching it costs.
//
// The autopilot run: the level as `--autoplay` plays it, from its load to the completion panel (about
// 20 s of play, so no 3,000-frame steady state): the mean and worst frame, the allocations of its
// first second (the level starting up) and of the frames after it.
//
// The autopilot's and the bench's own control work and the background scene parsing are outside
// the measured frame (its time and its allocations), as the runner does them around it.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "autopilot/Autopilot.h"
#include "levelflow/cutscene/TimelineController.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camerarig/CameraRigSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfiler.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputSystem.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/SpitterBehaviour.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/HealthComponent.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sequencer/SequencePlayer.h"
#include "platform/sequencer/SequencerSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

constexpr int kSkyFoundry = 5;
constexpr float kFrameTime = 1.0f / 60.0f;
// The route's "wait for GoalZone" step: the gate is behind the hero, the goal still ahead.
constexpr std::size_t kHandOverStep = 7;
constexpr int kHandOverLimit = 60 * 60;
// Five laps: every pooled shot of every droid has gone off once, so its effect's particle buffer is
// sized (a missile's first explosion sizes it; after one lap of warming up a few still do).
constexpr int kFightWarmupFrames = 7500;
constexpr int kCutsceneEvery = 1000;

enum class Mode { Fight, FightWithCutscene, FightUnprofiled };

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// The level loaded as the level screen's Play does, with the autopilot's fixed seed.
struct Level {
    Engine engine;
    SceneLoader& loader;
    bool loaded;

    static EngineOptions Options() {
        RegisterAllTypes();
        EngineOptions options;
        options.contentRoot = HW_SOURCE_DIR "/content";
        options.seed = 7;
        return options;
    }
    Level() : engine(Options()), loader(engine.GetSystem<SceneLoader>()), loaded(Load()) {}
    bool Load() {
        PreferenceStore& prefs = engine.GetSystem<PreferenceStore>();
        prefs.SetInt("Unlocked_Level", kSkyFoundry);
        prefs.SetInt("Activity", kSkyFoundry);
        return loader.LoadFileNow(HW_SOURCE_DIR "/content/scenes/Gameplay.json");
    }
    /// Heap allocations made inside the engine's frames so far.
    std::uint64_t frameAllocations = 0;
    /// One frame as the runner runs it; returns the seconds spent in the engine's frame.
    double Frame() {
        const std::uint64_t allocations = bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(kFrameTime);
        const double seconds = Seconds(start, std::chrono::steady_clock::now());
        frameAllocations += bench::AllocationCount() - allocations;
        loader.FinishParsing();
        return seconds;
    }
};

/// The hero's loop through the arena (level-local x, z): both flanks, past every chomper, spitter
/// balcony, droid and turret, clear of the posts, the ledge and the goal.
constexpr std::array<std::array<float, 2>, 10> kLoop = {{{0, 44},
                                                        {3, 50},
                                                        {-3, 51},
                                                        {0, 36},
                                                        {3.5f, 31},
                                                        {2, 14},
                                                        {-2.5f, 8},
                                                        {0, 20},
                                                        {-2, 34},
                                                        {-3.5f, 44}}};

/// Drives the hero round `kLoop` with camera-relative stick values, striking every 1.5 s (a strike
/// holds the hero in place while it swings).
class FightDriver {
public:
    static constexpr std::int64_t kStrikeEvery = 90;
    FightDriver(Engine& engine, SceneObject& hero, DamageReceiver& health, Vec3 origin)
        : m_Controls(engine.GetSystem<InputSystem>().virtualControls()),
          m_Hero(hero),
          m_Health(health),
          m_Camera(engine.FindWithTag("MainCamera")),
          m_Origin(origin) {}

    void Update() {
        // A hit's invulnerability ends with its timer: hold it on, so foes hit without killing.
        m_Health.invulnerable = true;
        const Vec3 at = m_Hero.transform().position();
        const Vec3 goal = m_Origin + Vec3(kLoop[m_Next][0], 0.0f, kLoop[m_Next][1]);
        Vec3 to = goal - at;
        to.y = 0.0f;
        if (SqrMagnitude(to) < 1.0f) {
            m_Next = (m_Next + 1) % kLoop.size();
            ++m_Reached;
        }
        Vec3 forward = m_Camera ? m_Camera->transform().forward() : Vec3Forward();
        forward.y = 0.0f;
        forward = SqrMagnitude(forward) > 1e-6f ? Normalized(forward) : Vec3Forward();
        const Vec3 right = Cross(Vec3Up(), forward);
        const Vec3 direction = SqrMagnitude(to) > 1e-6f ? Normalized(to) : Vec3(0.0f);
        m_Controls.SetAxis("Horizontal", Dot(direction, right));
        m_Controls.SetAxis("Vertical", Dot(direction, forward));
        if (m_Frame % kStrikeEvery == 0) m_Controls.Press("Fire1");
        if (m_Frame % kStrikeEvery == 6) m_Controls.Release("Fire1");
        ++m_Frame;
    }
    int waypointsReached() const { return m_Reached; }

private:
    VirtualControls& m_Controls;
    SceneObject& m_Hero;
    DamageReceiver& m_Health;
    SceneObject* m_Camera;
    Vec3 m_Origin;
    std::size_t m_Next = 0;
    int m_Reached = 0;
    std::int64_t m_Frame = 0;
};

/// Creatures and droids still fighting: enabled and not dead.
int FoesStanding(Engine& engine) {
    int standing = 0;
    auto alive = [](Component& c) {
        if (const auto* h = c.GetComponent<DamageReceiver>()) return h->currentHitPoints > 0;
        if (const auto* h = c.GetComponent<HealthComponent>()) return !h->dead;
        return true;
    };
    std::vector<ChomperBehavior*> chompers;
    std::vector<SpitterBehaviour*> spitters;
    std::vector<DroidBrain*> droids;
    engine.FindObjectsOfType(chompers);
    engine.FindObjectsOfType(spitters);
    engine.FindObjectsOfType(droids);
    for (auto* c : chompers) standing += alive(*c);
    for (auto* c : spitters) standing += alive(*c);
    for (auto* c : droids) standing += alive(*c);
    return standing;
}

template <class S>
void SystemCounter(benchmark::State& state, Engine& engine, const FrameProfiler& profiler, const char* name,
                   double frames) {
    if (const S* system = engine.FindSystem<S>())
        state.counters[std::string("sys_") + name + "_us"] = profiler.systemSeconds(system) / frames * 1e6;
}

void ProfileCounters(benchmark::State& state, Engine& engine, const FrameProfiler& profiler, double frames) {
    state.counters["steps_per_frame"] = static_cast<double>(profiler.physicsSteps()) / frames;
    state.counters["profiled_frame_us"] = profiler.frameSeconds() / frames * 1e6;
    double staged = 0.0;
    for (std::size_t s = 0; s < FrameProfiler::kStageCount; ++s) {
        const auto stage = static_cast<FrameStage>(s);
        staged += profiler.stageSeconds(stage);
        state.counters[std::string("st_") + FrameProfiler::StageName(stage) + "_us"] =
            profiler.stageSeconds(stage) / frames * 1e6;
    }
    state.counters["st_unattributed_us"] = (profiler.frameSeconds() - staged) / frames * 1e6;
    SystemCounter<InputSystem>(state, engine, profiler, "input", frames);
    SystemCounter<NavigationSystem>(state, engine, profiler, "navigation", frames);
    SystemCounter<AnimationSystem>(state, engine, profiler, "animation", frames);
    SystemCounter<PhysicsWorld>(state, engine, profiler, "physics", frames);
    SystemCounter<SequencerSystem>(state, engine, profiler, "sequencer", frames);
    SystemCounter<TweenSystem>(state, engine, profiler, "tween", frames);
    SystemCounter<UiSystem>(state, engine, profiler, "ui", frames);
    SystemCounter<CameraRigSystem>(state, engine, profiler, "camera_rig", frames);
    SystemCounter<AudioSystem>(state, engine, profiler, "audio", frames);
    SystemCounter<RenderWorld>(state, engine, profiler, "render", frames);
    SystemCounter<SceneLoader>(state, engine, profiler, "scene_loader", frames);
    SystemCounter<PreferenceStore>(state, engine, profiler, "prefs", frames);
}

void RunFight(benchmark::State& state, Mode mode) {
    Level level;
    if (!level.loaded) {
        state.SkipWithError("the Gameplay scene does not load");
        return;
    }
    Engine& engine = level.engine;
    level.Frame();  // the level manager activates the chosen level as it starts
    SceneObject* foundry = engine.FindObjectByName("Sky_Foundry");
    SceneObject* openingStart = engine.FindObjectByName("OpeningStart");
    auto* opening = openingStart ? openingStart->GetComponent<TimelineController>() : nullptr;
    if (!foundry || !opening) {
        state.SkipWithError("Sky Foundry or its OpeningStart cutscene is missing");
        return;
    }
    {
        Autopilot pilot(engine, {.pressNext = false});
        for (int i = 0; i < kHandOverLimit && pilot.stepIndex() < kHandOverStep; ++i) {
            pilot.Update(kFrameTime);
            level.Frame();
        }
        if (pilot.stepIndex() < kHandOverStep) {
            state.SkipWithError("the autopilot did not get through the gate");
            return;
        }
    }
    SceneObject* hero = engine.FindWithTag("Player");
    DamageReceiver* health = hero ? hero->GetComponent<DamageReceiver>() : nullptr;
    if (!health) {
        state.SkipWithError("no hero with a damage receiver");
        return;
    }
    engine.GetSystem<InputSystem>().virtualControls().Release("Fire1");
    FightDriver driver(engine, *hero, *health, foundry->transform().position());
    for (int i = 0; i < kFightWarmupFrames; ++i) {
        driver.Update();
        level.Frame();
    }

    const Ref<TimelineManager> cutscenes = TimelineManager::Instance();
    const SequencePlayer* cutscenePlayer = cutscenes ? cutscenes->sequencePlayer.get() : nullptr;
    if (mode == Mode::FightWithCutscene && !cutscenePlayer) {
        state.SkipWithError("the level has no cutscene player");
        return;
    }
    std::vector<ChomperBehavior*> chompers;
    engine.FindObjectsOfType(chompers);
    const int standingBefore = FoesStanding(engine);
    FrameProfiler profiler;
    if (mode != Mode::FightUnprofiled) engine.SetProfiler(&profiler);
    const int reachedBefore = driver.waypointsReached();
    int plays = 0, cutsceneFrames = 0;
    std::int64_t chasing = 0;
    std::uint64_t startAllocations = 0, endAllocations = 0;
    int ends = 0;
    double total = 0.0;
    std::int64_t frames = 0;
    const std::uint64_t before = level.frameAllocations;
    for (auto _ : state) {
        const bool playing = cutscenePlayer && cutscenePlayer->isPlaying();
        const bool start = mode == Mode::FightWithCutscene && frames % kCutsceneEvery == 0 && !playing;
        const std::uint64_t beforeStart = level.frameAllocations;
        if (start) {
            // The start is counted with the frame it begins in (its tracks take hold in that frame).
            const std::uint64_t playAllocations = bench::AllocationCount();
            opening->Play();
            level.frameAllocations += bench::AllocationCount() - playAllocations;
            ++plays;
        }
        if (playing) ++cutsceneFrames;
        driver.Update();
        total += level.Frame();
        if (start) startAllocations += level.frameAllocations - beforeStart;
        // The frame a play ends in tears its tracks down and tells its listeners: an event too.
        if (playing && !cutscenePlayer->isPlaying()) {
            endAllocations += level.frameAllocations - beforeStart;
            ++ends;
        }
        for (const ChomperBehavior* c : chompers) chasing += c->target() ? 1 : 0;
        ++frames;
    }
    const std::uint64_t allocations = level.frameAllocations - before;
    engine.SetProfiler(nullptr);

    const double measured = static_cast<double>(frames);
    state.counters["frame_us"] = total / measured * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / measured;
    state.counters["chompers_chasing"] = static_cast<double>(chasing) / measured;
    state.counters["waypoints"] = driver.waypointsReached() - reachedBefore;
    state.counters["foes_at_start"] = standingBefore;
    state.counters["foes_at_end"] = FoesStanding(engine);
    if (mode == Mode::FightWithCutscene) {
        state.counters["cutscene_plays"] = plays;
        state.counters["cutscene_share"] = cutsceneFrames / measured;
        // A cutscene's start (building its tracks, the skip button's listener, the log line) and its
        // end are events, not frames: their allocations are counted apart from the frames between.
        state.counters["allocs_per_cutscene_start"] = plays ? static_cast<double>(startAllocations) / plays : 0.0;
        state.counters["allocs_per_cutscene_end"] = ends ? static_cast<double>(endAllocations) / ends : 0.0;
        state.counters["allocs_per_other_frame"] =
            static_cast<double>(allocations - startAllocations - endAllocations) / (measured - plays - ends);
    }
    if (mode != Mode::FightUnprofiled) ProfileCounters(state, engine, profiler, measured);
}

void BM_SkyFoundryFight(benchmark::State& state) { RunFight(state, Mode::Fight); }
void BM_SkyFoundryFightWithCutscene(benchmark::State& state) { RunFight(state, Mode::FightWithCutscene); }
void BM_SkyFoundryFightUnprofiled(benchmark::State& state) { RunFight(state, Mode::FightUnprofiled); }
BENCHMARK(BM_SkyFoundryFight)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyFoundryFightWithCutscene)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyFoundryFightUnprofiled)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_SkyFoundryAutopilotRun(benchmark::State& state) {
    for (auto _ : state) {
        Level level;
        if (!level.loaded) {
            state.SkipWithError("the Gameplay scene does not load");
            return;
        }
        Autopilot pilot(level.engine, {.pressNext = false});
        FrameProfiler profiler;
        level.engine.SetProfiler(&profiler);
        double total = 0.0, worst = 0.0;
        int frames = 0, worstFrame = 0;
        std::uint64_t firstSecond = 0;
        for (; frames < 120 * 60 && !pilot.atCompletionPanel(); ++frames) {
            pilot.Update(kFrameTime);
            const double seconds = level.Frame();
            total += seconds;
            if (seconds > worst) {
                worst = seconds;
                worstFrame = frames;
            }
            if (frames == 59) firstSecond = level.frameAllocations;
        }
        const std::uint64_t allocations = level.frameAllocations;
        state.counters["allocs_first_second"] = static_cast<double>(firstSecond);
        state.counters["allocs_per_later_frame"] = static_cast<double>(allocations - firstSecond) / (frames - 60);
        level.engine.SetProfiler(nullptr);
        state.counters["frames"] = frames;
        state.counters["completed"] = pilot.atCompletionPanel() ? 1 : 0;
        state.counters["frame_us"] = total / frames * 1e6;
        state.counters["worst_frame_us"] = worst * 1e6;
        state.counters["worst_frame_index"] = worstFrame;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        ProfileCounters(state, level.engine, profiler, frames);
    }
}
BENCHMARK(BM_SkyFoundryAutopilotRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// What an attached profiler pays per reading of its clock; a frame of this level reads it about
// 125 times (twice around each timed stage, once after each system in each system stage).
void BM_ProfilerClock(benchmark::State& state) {
    double sum = 0.0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += FrameProfiler::Now());
}
BENCHMARK(BM_ProfilerClock)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
