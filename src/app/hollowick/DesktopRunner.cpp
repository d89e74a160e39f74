/*
 * Runs the desktop main loop: it sets up graphics, sound and input, then repeats events, scripted
 * play, the engine frame, the GUI pass, drawing and pacing until a limit or a quit ends it.
 * Headless runs use a fixed frame time, skip events, sound and pacing, and open a hidden window
 * only when pictures or statistics are wanted. OpenGraphics() builds the window, renderer and
 * scene drawer in that order, and the destructor releases them in reverse. Run() returns 2 when
 * the screenshot folder or graphics fail, 1 after a failed capture and 0 otherwise.
 */
#include "app/hollowick/DesktopRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "autopilot/Autopilot.h"
#include "app/hollowick/Gl.h"
#include "app/hollowick/GlRenderer.h"
#include "app/hollowick/InputMapper.h"
#include "app/hollowick/SceneDrawer.h"
#include "app/hollowick/Screenshot.h"
#include "app/hollowick/SdlAudioDevice.h"
#include "app/hollowick/SdlLibrary.h"
#include "app/hollowick/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Device.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kDefaultFrameRate = 60.0;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace

DesktopRunner::DesktopRunner(Engine& engine, DesktopOptions options)
    : m_Engine(engine), m_Options(std::move(options)) {}

DesktopRunner::~DesktopRunner() {
    // GL objects go before their context.
    m_SceneDrawer.reset();
    m_Renderer.reset();
    m_Window.reset();
}

bool DesktopRunner::OpenGraphics(bool hidden) {
    std::string problem;
    if (!SdlLibrary::Load(problem)) {
        std::fprintf(stderr, "hollowick: %s\n", problem.c_str());
        return false;
    }
    // A driver already chosen in the environment wins. SDL reads this variable when its video part
    // starts, so it is set before the window opens.
    if (hidden && !std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    m_Window = std::make_unique<Window>();
    Window::Options w;
    w.width = m_Options.width;
    w.height = m_Options.height;
    w.hidden = hidden;
    // Waiting for vsync would tie headless frames to a display's pace.
    w.vsync = !hidden;
    if (!m_Window->Open(w, problem)) {
        std::fprintf(stderr, "hollowick: %s\n", problem.c_str());
        return false;
    }
    // A visible window may have been asked for and SDL still have ended up on a driver without a
    // screen, so the driver's name is checked as well as the option.
    const bool invisible = m_Window->videoDriver() == "offscreen" || m_Window->videoDriver() == "dummy";
    Device& device = m_Engine.GetSystem<Device>();
    device.SetTouchscreen(SDL_GetNumTouchDevices() > 0);
    device.SetDisplay(!hidden && !invisible);
    if (!hidden && invisible)
        Log::Warning("No display: the game runs in an invisible window (SDL video driver " +
                     m_Window->videoDriver() +
                     "); scripts/run without a display plays the demo and writes screenshots instead");
    m_Renderer = std::make_unique<GlRenderer>();
    if (!m_Renderer->Init(kFont, kBoldFont, problem)) {
        std::fprintf(stderr, "hollowick: %s\n", problem.c_str());
        return false;
    }
    m_SceneDrawer = std::make_unique<SceneDrawer>(*m_Renderer);
    m_Engine.GetSystem<InputSystem>().SetScreenSize(m_Window->drawableWidth(), m_Window->drawableHeight());
    return true;
}

void DesktopRunner::RenderFrame() {
    m_SceneDrawer->Render(m_Engine, m_Window->drawableWidth(), m_Window->drawableHeight());
}

bool DesktopRunner::Capture(const std::string& path) {
    m_Renderer->ReadPixels(m_Pixels);
    std::string problem;
    if (!WritePng(path, m_Renderer->width(), m_Renderer->height(), m_Pixels, problem)) {
        Log::Error(problem);
        // Remembered instead of ending the run: the loop goes on, and the exit code reports the
        // failure.
        m_CaptureFailed = true;
        return false;
    }
    return true;
}

void DesktopRunner::MaybeCaptureSeries(double clock) {
    // The 1e-9 absorbs rounding in the clock. Intervals missed during a long frame are dropped,
    // not caught up: with a picture every 0.5 s and the clock jumping from 0.4 to 1.7, one is
    // written and the next is due at 2.0.
    if (m_Options.screenshotEvery <= 0 || clock + 1e-9 < m_NextShot) return;
    while (m_NextShot <= clock + 1e-9) m_NextShot += m_Options.screenshotEvery;
    char name[64];
    // The padding makes the files sort in frame order: frame 42 becomes frame-000042.png.
    std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(m_Engine.time().frameCount));
    if (Capture(m_Options.screenshotDir + name)) ++m_ShotCount;
}

int DesktopRunner::Run() {
    const DesktopOptions& o = m_Options;
    if (!o.screenshotDir.empty()) {
        // The error code only keeps the call from throwing; the directory test below decides, and
        // it also accepts a folder that was there before.
        std::error_code error;
        std::filesystem::create_directories(o.screenshotDir, error);
        if (!std::filesystem::is_directory(o.screenshotDir)) {
            std::fprintf(stderr, "hollowick: cannot make the screenshot folder %s\n",
                         o.screenshotDir.c_str());
            return 2;
        }
    }
    // When this is false the window, renderer and scene drawer stay null, which is why the loop
    // tests for them.
    const bool drawing = !o.headless || !o.screenshot.empty() || o.screenshotEvery > 0 || o.stats;
    if (drawing && !OpenGraphics(o.headless)) return 2;
    if (o.autoplay) m_Autoplay = std::make_unique<Autopilot>(m_Engine, Autopilot::Options{.pressNext = !o.autoplayStays});
    if (o.stats) {
        // Room for 65536 frames, about 18 minutes at 60 fps, so that growing the lists does not
        // disturb the timings.
        m_FrameMs.reserve(1 << 16);
        m_RenderMs.reserve(1 << 16);
    }
    // The first picture of a series is due one interval in, not at time zero.
    m_NextShot = o.screenshotEvery;

    const double headlessFps = o.headlessFps;
    const float headlessFrameTime = 1.0f / static_cast<float>(o.headlessFps);
    // Negative means no limit. Headless, a length in seconds becomes a frame count and overrides
    // the frames option: 2.5 s at 60 fps gives 150. With a window, the seconds are compared with
    // the real clock inside the loop.
    long long frameLimit = -1;
    if (o.frames) frameLimit = *o.frames;
    if (o.seconds && o.headless)
        frameLimit = static_cast<long long>(std::ceil(*o.seconds * headlessFps - 1e-9));

    if (!o.headless) {
        // Headless runs keep the null device, whose clock is the fixed frame time.
        auto device = std::make_unique<SdlAudioDevice>();
        std::string problem;
        // Failing to open sound is only worth a warning; the audio system then keeps the device it
        // already had.
        if (device->Open(problem))
            m_Engine.GetSystem<AudioSystem>().SetDevice(std::move(device));
        else
            Log::Warning("No sound: " + problem);
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_Mapper = std::make_unique<InputMapper>(m_Engine.GetSystem<InputSystem>());
        // Without a UI system, or with its input switched off, the pointer counts as not being
        // over the UI.
        m_Mapper->SetPointerOverUi([this](Vec2 point) {
            UiSystem* ui = m_Engine.FindSystem<UiSystem>();
            return ui && ui->inputEnabled() && ui->Raycast(point) != nullptr;
        });
        m_Mapper->SetSurface(m_Window->pixelScaleX(), m_Window->pixelScaleY(), m_Window->drawableHeight());
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    bool running = true;
    for (long long frame = 0; running && (frameLimit < 0 || frame < frameLimit); ++frame) {
        float dt = headlessFrameTime;
        // The time at the end of this frame, so at 60 fps frame 59 gives 1 s. Deriving it from the
        // frame number avoids the error that adding up frame times would gather. Windowed runs
        // replace both values below.
        double clock = static_cast<double>(frame + 1) / headlessFps;
        if (!o.headless) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                // The window refreshes first because the other two calls read its new size and
                // scale, and all three come before the mapper handles the event.
                if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                  e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
                    m_Window->RefreshSize();
                    m_Engine.GetSystem<InputSystem>().SetScreenSize(m_Window->drawableWidth(), m_Window->drawableHeight());
                    m_Mapper->SetSurface(m_Window->pixelScaleX(), m_Window->pixelScaleY(),
                                         m_Window->drawableHeight());
                }
                m_Mapper->Handle(e);
            }
            const Clock::time_point now = Clock::now();
            dt = static_cast<float>(Seconds(now - last));
            last = now;
            clock = Seconds(now - start);
            if (o.seconds && clock >= *o.seconds) running = false;
        }
        if (m_Autoplay) {
            // Scripted input goes in ahead of the engine frame that is to read it.
            m_Autoplay->Update(dt);
            if (m_SceneDrawer) m_SceneDrawer->SetOverlay(m_Autoplay->caption());
        }

        const Clock::time_point frameStart = Clock::now();
        m_Engine.Frame(dt);
        // The immediate-mode GUI runs every frame, drawn or not, so its clicks work in headless runs.
        m_Engine.RunGuiPass();
        // Fixed frames run faster than real time: a background load would take a different number of
        // them on every run. Headless, each load has read its scene by the next frame.
        if (o.headless) m_Engine.GetSystem<SceneLoader>().FinishParsing();
        const Clock::time_point frameEnd = Clock::now();
        if (m_Engine.quitRequested()) running = false;
        // Worked out before drawing so that the final screenshot shows the last frame. A quit seen
        // earlier in this pass does not cut the frame short; it still runs and is drawn.
        const bool lastFrame = !running || (frameLimit >= 0 && frame + 1 >= frameLimit);

        // The same test as in MaybeCaptureSeries(), made early so that a headless run without
        // statistics draws only the frames it will save.
        const bool seriesDue = o.screenshotEvery > 0 && clock + 1e-9 >= m_NextShot;
        const bool finalShot = lastFrame && !o.screenshot.empty();
        if (m_Window && (!o.headless || o.stats || seriesDue || finalShot)) {
            RenderFrame();
            if (o.stats) {
                // GL may still be working when the draw calls return; waiting here makes the
                // render time cover the drawing itself. The time is taken before any capture, so
                // writing pictures does not count.
                glFinish();
                m_FrameMs.push_back(static_cast<float>(Seconds(frameEnd - frameStart) * 1000.0));
                m_RenderMs.push_back(static_cast<float>(Seconds(Clock::now() - frameEnd) * 1000.0));
                m_MeshesDrawn += static_cast<std::uint64_t>(m_SceneDrawer->meshesDrawn());
                m_MeshesCulled += static_cast<std::uint64_t>(m_SceneDrawer->renderersCulled());
                m_DrawCalls += static_cast<std::uint64_t>(m_Renderer->drawCallsLastFrame());
            }
            MaybeCaptureSeries(clock);
            if (finalShot) Capture(o.screenshot);
            if (!o.headless) m_Window->Swap();
        }

        if (!o.headless && (!m_Window->vsyncActive() || m_Engine.time().targetFrameRate > 0)) {
            // Without vsync (or under a game-set rate) pace to the target ourselves.
            const int target = m_Engine.time().targetFrameRate;
            const double period = 1.0 / (target > 0 ? target : kDefaultFrameRate);
            // Measured from the clock reading taken after this frame's events. At 60 fps the
            // period is 16.7 ms, so 6 ms of work leaves a sleep of about 10.7 ms.
            const double spent = Seconds(Clock::now() - last);
            if (spent < period) std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
        }
    }
    if (o.stats) ReportStats();
    if (m_ShotCount > 0)
        Log::Info("Wrote " + std::to_string(m_ShotCount) + " screenshots to " + o.screenshotDir);
    return m_CaptureFailed ? 1 : 0;
}

void DesktopRunner::ReportStats() const {
    // The averages and the lookups by index below need at least one frame.
    if (m_FrameMs.empty()) return;
    // Takes the list by value because it sorts it; sorting the members would break the
    // frame-by-frame pairing that the total relies on.
    auto summary = [](std::vector<float> v, const char* what) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (float x : v) sum += x;
        // For 200 frames this is index 190 of the sorted times, and the median printed below is
        // index 100, the upper of the middle two.
        const float p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
        std::fprintf(stderr, "stats: %-7s mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms\n", what,
                     sum / static_cast<double>(v.size()), v[v.size() / 2], p95, v.back());
    };
    std::fprintf(stderr, "stats: %zu frames at %dx%d on %s\n", m_FrameMs.size(), m_Renderer->width(),
                 m_Renderer->height(), m_Window->rendererName().c_str());
    summary(m_FrameMs, "engine");
    summary(m_RenderMs, "render");
    std::vector<float> total(m_FrameMs.size());
    // Summed per frame, since the median or 95th percentile of a total is not the sum of the
    // separate ones.
    for (std::size_t i = 0; i < total.size(); ++i) total[i] = m_FrameMs[i] + m_RenderMs[i];
    summary(total, "frame");
    const double frames = static_cast<double>(m_FrameMs.size());
    std::fprintf(stderr, "stats: per frame %.0f meshes drawn, %.0f renderers culled, %.0f draw calls\n",
                 static_cast<double>(m_MeshesDrawn) / frames, static_cast<double>(m_MeshesCulled) / frames,
                 static_cast<double>(m_DrawCalls) / frames);
}

}  // namespace hw
