// Steady-state frames of the render data, UI and tween services: particle effects emitting and
// dying, looping tweens on transforms, panel groups and material colours, and a canvas of buttons
// with a finger steering the on-screen stick while the camera code asks whether touches are over
// the UI, plus the immediate-mode GUI pass. Each benchmark reports the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

// Registered under the name BenchGuiButtons, by which the scene document asks for it.
class GuiButtons final : public Component {
public:
    int clicks = 0;
    void OnGui() override {
        // The buttons are 70 high and placed 75 apart, at y = 75, 150 up to 525, which leaves a
        // gap of 5 between them.
        for (int i = 0; i < 7; ++i)
            if (ImmediateGui::Button({700, 75.0f + 75.0f * static_cast<float>(i), 500, 70},
                                     "Show Interstitial Advert"))
                ++clicks;
    }
};

// Builds count particle effects, count tweened boxes and count buttons. A count of 100 gives 400
// running tweens, four on each box.
Json Scene(int count) {
    Json objects = Json::array();
    for (int i = 0; i < count; ++i) {
        // 60 particles per second living 0.5 s make about 30 alive at a time before variation.
        // That is well under the limit of 100, so births and deaths go on throughout.
        objects.push_back({{"name", "Fx" + std::to_string(i)},
                           {"components",
                            {{{"type", "ParticleEffect"},
                              {"emissionRate", 60},
                              {"startLifetime", 0.5},
                              {"lifetimeVariation", 0.5},
                              {"gravityModifier", 1},
                              {"maxParticles", 100}}}}});
        // Each tween loops without end, so none finishes during the run. Opacity acts on the
        // PanelGroup and Color on the renderer's material, so both components have to be on the
        // same object.
        objects.push_back(
            {{"name", "Tw" + std::to_string(i)},
             {"components",
              {{{"type", "MeshRenderer"},
                {"mesh", "primitive:Box"},
                {"materials", {"materials/Default.json"}}},
               {{"type", "PanelGroup"}},
               {{"type", "TweenPlayer"},
                {"tweens",
                 {{{"property", "Scale"}, {"to", 2}, {"loops", -1}, {"loopMode", "Yoyo"}},
                  {{"property", "Rotation"}, {"to", {0, 360, 0}}, {"loops", -1}, {"ease", "Linear"}},
                  {{"property", "Opacity"}, {"from", 0}, {"to", 1}, {"loops", -1}},
                  {{"property", "Color"}, {"to", {1, 0, 0}}, {"loops", -1}, {"loopMode", "Yoyo"}}}}}}}});
    }
    Json buttons = Json::array();
    // A grid of ten columns, 60 by 40 units per cell. Button 37 sits at (7 * 60 - 300, 3 * 40) =
    // (120, 120), and the size of 50 by 30 leaves gaps of 10.
    for (int i = 0; i < count; ++i)
        buttons.push_back(
            {{"name", "B" + std::to_string(i)},
             {"components",
              {{{"type", "RectTransform"},
                {"anchoredPosition", {(i % 10) * 60 - 300, (i / 10) * 40}},
                {"sizeDelta", {50, 30}}},
               {{"type", "Image"}},
               {{"type", "Button"}}}},
             {"children",
              {{{"name", "Label"},
                {"components", {{{"type", "RectTransform"}}, {{"type", "TextLabel"}, {"text", "Go"}}}}}}}});
    // The position (150, 150) is also the centre of the circle the thumb follows in
    // BM_PresentFrame, so the two must be changed together.
    buttons.push_back({{"name", "Stick"},
                       {"components",
                        {{{"type", "RectTransform"},
                          {"anchorMin", {0, 0}},
                          {"anchorMax", {0, 0}},
                          {"anchoredPosition", {150, 150}},
                          {"sizeDelta", {200, 200}}},
                         {{"type", "Image"}},
                         {{"type", "Joystick"}}}}});
    objects.push_back({{"name", "Events"}, {"components", {{{"type", "InputDispatcher"}}}}});
    objects.push_back({{"name", "Gui"}, {"components", {{{"type", "BenchGuiButtons"}}}}});
    objects.push_back({{"name", "Canvas"},
                       {"components", {{{"type", "Canvas"}, {"scaleMode", "ScaleWithScreenSize"}}}},
                       {"children", buttons}});
    return {{"format", 1}, {"objects", objects}};
}

void BM_PresentFrame(benchmark::State& state) {
    RegisterAllTypes();
    // Has to happen before the scene is loaded, because the document names this type.
    TypeRegistry::Global().Register<GuiButtons, Component>("BenchGuiButtons");
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    if (!engine.GetSystem<SceneLoader>().LoadDocumentNow(Scene(static_cast<int>(state.range(0))), "bench")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    InputSystem& input = engine.GetSystem<InputSystem>();
    UiSystem& ui = engine.GetSystem<UiSystem>();
    std::int64_t frames = 0;
    // Input is fed in before engine.Frame so that the same frame can act on it. The pointer
    // questions come afterwards, as they would from code running between frames.
    auto frame = [&] {
        // A thumb circles on the stick; another finger taps the buttons now and then.
        const float angle = static_cast<float>(frames) * 0.1f;
        // Finger 0 goes down once and is never lifted, so the stick stays held. At 0.1 radians per
        // frame, a circle of radius 80 takes about 63 frames.
        input.TouchEvent(0, frames == 0 ? TouchPhase::Began : TouchPhase::Moved,
                         {150.0f + 80.0f * std::cos(angle), 150.0f + 80.0f * std::sin(angle)});
        // Finger 1 goes down at frames 5, 25, 45 and so on, and lifts three frames later.
        if (frames % 20 == 5) input.TouchEvent(1, TouchPhase::Began, {640, 380});
        if (frames % 20 == 8) input.TouchEvent(1, TouchPhase::Ended);
        input.MouseMove({900, 600});
        // The mouse stays in one place, with its button down for 15 frames and up for 15.
        input.MouseButton(0, frames % 30 < 15);
        engine.Frame(1.0f / 60.0f);
        // Finger 2 never touches, so the answer for an absent finger is measured too.
        // DoNotOptimize keeps the otherwise unused results from being thrown away.
        for (int finger = 0; finger < 3; ++finger) benchmark::DoNotOptimize(ui.IsPointerOverUi(finger));
        // With two passes, these calls handle the seven buttons twice, and both passes count
        // towards the frame's allocations.
        engine.RunGuiPass();
        engine.RunGuiPass();
        ++frames;
    };
    // These two seconds cover four particle lifetimes, six taps and four mouse presses.
    for (int i = 0; i < 120; ++i) frame();  // warm up: particle buffers full, instance materials made
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - first);
}
// The argument is the count given to Scene. The fixed 2000 iterations keep the mix of taps and
// presses the same from run to run.
BENCHMARK(BM_PresentFrame)->Arg(100)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
