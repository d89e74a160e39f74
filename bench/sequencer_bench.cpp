// Twenty cutscenes playing at once, each a looping 10-second sequence of thirteen tracks (every game
// track kind) whose two clips per track overlap and cross-fade, each bound to its own objects (its
// path agent walks on a shared navigation mesh). Reports the time per frame and the heap allocations of
// a steady-state frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sequencer/SequencePlayer.h"

namespace hw {
namespace {

using Json = nlohmann::json;
// Writes a cutscene sequence and a scene as JSON, loads both into an engine and steps it at a
// fixed rate under Google Benchmark. All directors play the same sequence file, which names
// objects only indirectly; the binding table Scene gives each director maps those names to ids.
// The types must be registered and the sequence file written before the scene is loaded, since its
// players refer to that file by path. Warm-up frames come next, and only then are the allocation
// and frame counts sampled around the measured loop.
constexpr int kDirectors = 20;

// When blends is false the easeIn key is left out altogether rather than written as zero.
Json Clip(double start, double duration, const Json& data, bool blends) {
    Json c = {{"start", start}, {"duration", duration}, {"data", data}};
    if (blends) c["easeIn"] = 0.5;
    return c;
}

// Two clips per track: 0.5..6 and 4..9.5, overlapping for two seconds.
Json Track(const std::string& kind, const Json& a, const Json& b, const std::string& binding = "",
           bool blends = false) {
    // Only the first clip passes blends on, so the second never carries an easeIn. The kind
    // doubles as the track's name.
    Json t = {{"name", kind}, {"kind", kind}, {"clips", {Clip(0.5, 5.5, a, blends), Clip(4, 5.5, b, false)}}};
    // A track without a binding gets no key at all, as with TimeDilation, instead of an empty
    // name.
    if (!binding.empty()) t["binding"] = binding;
    return t;
}

// Names appear both as a track's binding ("lamp") and inside clip data ("from", "speaker"). Each
// of them needs an entry in the bindings that Scene writes, so rename them in both places.
Json Sequence() {
    const Json pairA = {{"replacementMaterial", "materials/levels/Gold.json"}, {"materialIndexToReplace", 0}};
    const Json tracks = Json::array({
        Track("PathAgentControl", {{"destination", "to"}}, {{"destination", "from"}}, "agent"),
        Track("AudioSnapshot",
              {{"audioSource", "speaker"},
               {"audioClip", "sfx/coin.json"},
               {"volume", 0.5},
               {"weightedVolume", true}},
              {{"audioSource", "speaker"}, {"audioClip", "sfx/star.json"}, {"volume", 0.3}}, "", true),
        Track("CutsceneScriptControl", {{"playerInputEnabled", false}, {"playerInput", "hero"}},
              {{"playerInputEnabled", true}, {"playerInput", "hero"}}),
        Track("SceneReloader", Json::object(), Json::object(), "reloader"),
        Track("SetLocation", {{"position", {1, 0, 0}}}, {{"position", {2, 0, 0}}}, "crate"),
        Track("TimeMachine", {{"action", "Marker"}, {"markerLabel", "Top"}},
              {{"action", "JumpToMarker"}, {"markerToJumpTo", "Top"}, {"condition", "Never"}}),
        Track("TimeDilation", {{"timeScale", 0.9}}, {{"timeScale", 1.0}}, "", true),
        Track("MaterialSwitcher", {{"materialIndexPairs", {pairA}}}, {{"materialIndexPairs", Json::array()}},
              "sign"),
        Track("StandardMaterialEmission", {{"color", {1, 0.5, 0, 1}}}, {{"color", {0, 1, 0, 1}}}, "lamp",
              true),
        Track("LightControl", {{"intensity", 3}, {"range", 9}}, {{"intensity", 1}, {"color", {1, 0, 0, 1}}},
              "light", true),
        Track("ScreenFader", {{"color", {0, 0, 0, 1}}}, {{"color", {0, 0, 0, 0}}}, "fade", true),
        Track("TextSwitcher", {{"text", "Once upon"}, {"fontSize", 40}},
              {{"text", "a time"}, {"fontSize", 30}}, "label", true),
        Track("TransformTween", {{"startLocation", "from"}, {"endLocation", "to"}},
              {{"endLocation", "from"}, {"tweenType", "Harmonic"}}, "door", true),
    });
    // The last clip ends at 9.5 and the first starts at 0.5, so each loop has half a second
    // without clips at either end.
    return {{"format", 1}, {"duration", 10}, {"tracks", tracks}};
}

Json Scene(const std::string& sequencePath) {
    Json objects = Json::array();
    // The JSON library makes an object of a brace list whose items are all pairs starting with a
    // string, and an array of other lists. Here the innermost braces are a pair, the next an
    // object and the outer ones the component array.
    objects.push_back({{"id", "hero"}, {"name", "Main_Player"}, {"components", {{{"type", "PlayerInput"}}}}});
    objects.push_back({{"name", "Nav"}, {"components", {{{"type", "NavigationMesh"}}}}});
    objects.push_back({{"name", "Floor"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {80, 1, 80}}}}}});
    // Each pass adds twelve objects and one director, so with the three shared ones the scene
    // holds 3 + 20 * 13 = 263 objects.
    for (int d = 0; d < kDirectors; ++d) {
        // The prefix keeps ids unique across directors: the lamp of director 3 is "d3_lamp".
        const std::string p = "d" + std::to_string(d) + "_";
        const Json mesh = {
            {"type", "MeshRenderer"}, {"mesh", "primitive:Box"}, {"materials", {"materials/Default.json"}}};
        for (const Json& o : Json::array(
                 {{{"id", p + "card"}, {"name", "Card"}, {"active", false}},
                  {{"id", p + "speaker"}, {"name", "Speaker"}, {"components", {{{"type", "AudioSource"}}}}},
                  {{"id", p + "reloader"}, {"name", "Reloader"}},
                  {{"id", p + "crate"}, {"name", "Crate"}},
                  {{"id", p + "sign"}, {"name", "Sign"}, {"components", {mesh}}},
                  {{"id", p + "lamp"}, {"name", "Lamp"}, {"components", {mesh}}},
                  {{"id", p + "light"}, {"name", "Light"}, {"components", {{{"type", "Light"}}}}},
                  {{"id", p + "fade"}, {"name", "Fade"}, {"components", {{{"type", "Image"}}}}},
                  {{"id", p + "label"}, {"name", "Label"}, {"components", {{{"type", "TextLabel"}}}}},
                  {{"id", p + "door"}, {"name", "Door"}},
                  {{"id", p + "from"}, {"name", "From"}, {"position", {0, 0, 0}}},
                  {{"id", p + "to"}, {"name", "To"}, {"position", {0, 3, 0}}, {"rotation", {0, 90, 0}}}}))
            objects.push_back(o);
        // The hero is the one binding without a prefix, because all directors share that object.
        Json bindings = Json::array({{{"name", "hero"}, {"target", {{"object", "hero"}}}}});
        // The sequence uses the bare name while the target id gets the prefix, which lets one
        // sequence file drive separate objects.
        for (const char* name : {"agent", "speaker", "reloader", "crate", "sign", "lamp", "light", "fade",
                                 "label", "door", "from", "to"})
            bindings.push_back({{"name", name}, {"target", {{"object", p + name}}}});
        objects.push_back({{"name", "Director" + std::to_string(d)},
                           {"components",
                            {{{"type", "SequencePlayer"},
                              {"sequence", sequencePath},
                              {"wrapMode", "Loop"},
                              {"playOnActivation", true},
                              {"bindings", bindings}}}}});
    }
    return {{"format", 1}, {"name", "Bench"}, {"objects", objects}};
}

void BM_TwentyCutscenesFrame(benchmark::State& state) {
    RegisterAllTypes();
    Log::SetStderrEnabled(false);
    const std::string path =
        (std::filesystem::temp_directory_path() / "hollowick_sequencer_bench.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the scene load below.
    std::ofstream(path) << Sequence().dump();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    // SkipWithError only marks the run as failed and does not leave the function, hence the
    // return.
    if (!engine.GetSystem<SceneLoader>().LoadDocumentNow(Scene(path), "sequencer bench", "Bench")) {
        state.SkipWithError("the bench scene does not load");
        return;
    }
    std::int64_t frames = 0;
    auto frame = [&] {
        // A fixed step makes the simulated time depend on the frame count alone, not on how fast
        // the machine is.
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Two full loops first: every clip has started and ended once, every copy has been made.
    for (int i = 0; i < 1300; ++i) frame();
    // Both baselines are taken after the warm-up, so its allocations and its 1300 frames stay out
    // of the average.
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    // Over the measured run frames goes from 1300 to 4300, so the divisor is 3000; 6000
    // allocations would show as 2 per frame.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - first);
    // The 13 is the number of tracks listed in Sequence and has to be changed by hand along with
    // that list.
    state.counters["tracks"] = kDirectors * 13;
    std::filesystem::remove(path);
}
// The count is fixed so that each run covers the same stretch of the cutscenes: 3000 steps of 1/60
// s are 50 s of frame time.
BENCHMARK(BM_TwentyCutscenesFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

// The macro defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
