// A drawn frame of the Sandbox, as the desktop runner makes it headless with --stats: the engine's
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
#include "platform/input/InputSystem.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void BM_DrawnSandboxFrame(benchmark::State& state) {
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
        ProjectSettings& settings = engine.GetSystem<ProjectSettings>();
        const int index = settings.IndexOf("Sandbox");
        if (index < 0 || !engine.GetSystem<SceneLoader>().LoadFileNow(
                             std::string(HW_CONTENT_DIR) + "/" + settings.scenes[index].file, "Sandbox", index)) {
            state.SkipWithError("the Sandbox scene does not load");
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
                // Five seconds of game time: starts, caches, and the routine pools, whose free lists grow the
                // first time a routine of each size ends (the sound synthesisers wait up to two seconds).
                for (int i = 0; i < 300; ++i) drawnFrame();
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
BENCHMARK(BM_DrawnSandboxFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
