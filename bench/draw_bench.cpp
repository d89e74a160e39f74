// A drawn frame of the Sandbox and of the heaviest level (Sky Foundry, its sky dome, lamps and
// droids), as the desktop runner makes it headless with --stats: the engine's
// frame, the GUI pass and the renderer (scene and UI) drawing into a hidden window of SDL's offscreen
// video driver, finished with glFinish. Counts the heap allocations of our code per drawn frame
// (operator new; the GL driver and SDL allocate with malloc and are not counted). Skipped with the
// reason when no GL context can be had.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "app/hollowick/DemoWalker.h"
#include "app/hollowick/Gl.h"
#include "app/hollowick/GlRenderer.h"
#include "app/hollowick/SceneDrawer.h"
#include "app/hollowick/Window.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "common/PreferenceKeys.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// Loads build-list scene `sceneName` (after setting the preference `Activity` to `activity` when it is
/// not negative, which picks the level in Gameplay) and times drawn frames of it after `warmUpFrames`.
void DrawnFrames(benchmark::State& state, const char* sceneName, int activity, int warmUpFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RegisterAllTypes();
    RegisterDemoTypes(TypeRegistry::Global());
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("hw-draw-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dataDir);
    Log::SetStderrEnabled(false);
    {
        EngineOptions options;
        options.contentRoot = HW_CONTENT_DIR;
        options.dataDir = dataDir;
        Engine engine(options);
        if (activity >= 0) engine.GetSystem<PreferenceStore>().SetInt(PreferenceKeys::Activity, activity);
        ProjectSettings& settings = engine.GetSystem<ProjectSettings>();
        const int index = settings.IndexOf(sceneName);
        if (index < 0 || !engine.GetSystem<SceneLoader>().LoadFileNow(
                             std::string(HW_CONTENT_DIR) + "/" + settings.scenes[index].file, sceneName, index)) {
            state.SkipWithError((std::string("the scene ") + sceneName + " does not load").c_str());
        } else {
            Window window;
            Window::Options w;
            w.hidden = true;
            w.vsync = false;
            std::string problem;
            GlRenderer renderer;
            if (!window.Open(w, problem) || !renderer.Init(kFont, kBoldFont, problem)) {
                state.SkipWithError(("no GL context: " + problem).c_str());
            } else {
                SceneDrawer drawer(renderer);
                engine.GetSystem<InputSystem>().SetScreenSize(window.drawableWidth(), window.drawableHeight());
                const auto drawnFrame = [&] {
                    engine.Frame(1.0f / 60.0f);
                    engine.RunGuiPass();
                    drawer.Render(engine, window.drawableWidth(), window.drawableHeight());
                    glFinish();
                };
                // Starts, caches, and the routine pools, whose free lists grow the first time a routine of
                // each size ends (the sound synthesisers wait up to two seconds); in a level, also its
                // opening cutscene, whose end builds its log line and restores materials once.
                for (int i = 0; i < warmUpFrames; ++i) drawnFrame();
                const std::uint64_t before = bench::AllocationCount();
                std::int64_t frames = 0;
                for (auto _ : state) {
                    drawnFrame();
                    ++frames;
                }
                state.counters["allocs_per_frame"] =
                    static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
            }
        }
    }
    Log::SetStderrEnabled(true);
    std::filesystem::remove_all(dataDir);
}
void BM_DrawnSandboxFrame(benchmark::State& state) { DrawnFrames(state, "Sandbox", -1, 300); }
BENCHMARK(BM_DrawnSandboxFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

/// Sky Foundry with the hero standing at the start once the opening has played (20 s): the level's
/// dome, its lamps (point lights) and every platform in view.
void BM_DrawnSkyFoundryFrame(benchmark::State& state) { DrawnFrames(state, "Gameplay", 5, 1200); }
BENCHMARK(BM_DrawnSkyFoundryFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
