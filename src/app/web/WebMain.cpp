// The game in a browser page. Page.js mounts the data folder on IndexedDB, then starts main with
// the page's query as arguments (--scene NAME, --pref KEY=VALUE, --seed N); main sets the engine up
// as the desktop runner does and hands the frame loop to the browser (requestAnimationFrame). Sound
// opens on the first touch, click or key (browsers refuse it before a gesture); a hidden tab stops
// the loop and the sound until it is shown again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "app/hollowick/DemoWalker.h"
#include "app/hollowick/GlRenderer.h"
#include "app/hollowick/InputMapper.h"
#include "app/hollowick/SceneDrawer.h"
#include "app/hollowick/SdlAudioDevice.h"
#include "app/hollowick/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/StateDump.h"
#include "platform/services/Device.h"
#include "platform/ui/UiSystem.h"

#ifndef HW_CONTENT_DIR
#define HW_CONTENT_DIR "/content"
#endif

namespace hw {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDataDir = "/data";  // IndexedDB, mounted and loaded by Page.js before main
constexpr int kStatFrames = 600;           // the frame-time window the page can ask for

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct WebOptions {
    std::string scene;
    std::vector<std::pair<std::string, std::string>> prefs;
    std::uint64_t seed = 1;
};

bool ParseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

/// The page's query as arguments; a bad one is reported and ignored, so the game still starts.
WebOptions ParseArguments(int argc, char** argv) {
    WebOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scene" && hasValue) {
            o.scene = argv[++i];
        } else if (arg == "--pref" && hasValue) {
            const std::string v = argv[++i];
            const std::size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                Log::Warning("Page parameter pref needs KEY=VALUE, got \"" + v + "\"");
            else
                o.prefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--seed" && hasValue) {
            long long n = 0;
            if (ParseInteger(argv[++i], n))
                o.seed = static_cast<std::uint64_t>(n);
            else
                Log::Warning(std::string("Page parameter seed needs an integer, got \"") + argv[i] + "\"");
        } else {
            Log::Warning("Unknown page parameter " + arg);
        }
    }
    return o;
}

void ApplyPreference(PreferenceStore& prefs, const std::string& key, const std::string& text) {
    long long n;
    if (ParseInteger(text, n) && n >= INT_MIN && n <= INT_MAX) {
        prefs.SetInt(key, static_cast<int>(n));
        return;
    }
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (text.find('.') != std::string::npos && *end == '\0' && std::isfinite(d))
        prefs.SetFloat(key, static_cast<float>(d));
    else
        prefs.SetString(key, text);
}

class WebGame {
public:
    /// False (with the reason logged) when the game cannot start.
    bool Start(const WebOptions& o);
    void Frame();
    void SetHidden(bool hidden);
    const std::string& State();
    const std::string& FrameStats();

private:
    void Resized();
    void OpenSound();

public:
    /// Hands the log lines since the last call to the page's console, errors as errors.
    void ForwardLog();

private:
    LogCapture m_Log;  // first: it sees everything the engine says from its start on
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<GlRenderer> m_Renderer;
    std::unique_ptr<SceneDrawer> m_Drawer;
    std::unique_ptr<InputMapper> m_Mapper;
    Clock::time_point m_Last;
    bool m_Hidden = false;
    bool m_SoundOpened = false;
    std::string m_Text;  // what State and FrameStats hand to the page
    // Milliseconds of engine work and drawing per frame, the last kStatFrames of them.
    std::array<float, kStatFrames> m_FrameMs{};
    int m_FrameCount = 0;
};

bool WebGame::Start(const WebOptions& o) {
    RegisterAllTypes();
    RegisterDemoTypes(TypeRegistry::Global());
    EngineOptions engineOptions;
    engineOptions.contentRoot = HW_CONTENT_DIR;
    engineOptions.dataDir = kDataDir;
    engineOptions.seed = o.seed;
    m_Engine = std::make_unique<Engine>(engineOptions);
    const ProjectSettings& project = m_Engine->GetSystem<ProjectSettings>();
    if (!project.errors().empty()) {
        for (const std::string& e : project.errors()) Log::Error(e);
        return false;
    }
    for (const auto& pref : o.prefs) ApplyPreference(m_Engine->GetSystem<PreferenceStore>(), pref.first, pref.second);

    m_Window = std::make_unique<Window>();
    Window::Options w;
    std::string problem;
    if (!m_Window->Open(w, problem)) {
        Log::Error(problem);
        return false;
    }
    Device& device = m_Engine->GetSystem<Device>();
    // Phones and tablets report touch points; the on-screen controls follow that.
    device.SetTouchscreen(EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0);
    device.SetDisplay(true);
    m_Renderer = std::make_unique<GlRenderer>();
    if (!m_Renderer->Init(kFont, kBoldFont, problem)) {
        Log::Error(problem);
        return false;
    }
    m_Drawer = std::make_unique<SceneDrawer>(*m_Renderer);
    m_Mapper = std::make_unique<InputMapper>(m_Engine->GetSystem<InputSystem>());
    m_Mapper->SetPointerOverUi([this](Vec2 point) {
        UiSystem* ui = m_Engine->FindSystem<UiSystem>();
        return ui && ui->inputEnabled() && ui->Raycast(point) != nullptr;
    });
    Resized();

    SceneLoader& scenes = m_Engine->GetSystem<SceneLoader>();
    int index = 0;
    if (!o.scene.empty()) {
        index = project.IndexOfIgnoringCase(o.scene, nullptr);
        if (index < 0) {
            Log::Error("Scene '" + o.scene + "' is not in the build list (content/project.json)");
            return false;
        }
    }
    if (project.scenes.empty()) {
        Log::Error("No scene to start: the build list is empty");
        return false;
    }
    if (!scenes.LoadBuildSceneNow(index)) return false;
    m_Last = Clock::now();
    return true;
}

void WebGame::ForwardLog() {
    for (const LogEntry& e : m_Log.entries()) {
        const int level = e.level == LogLevel::Error ? 2 : e.level == LogLevel::Warning ? 1 : 0;
        EM_ASM({ Module.hwLog($0, UTF8ToString($1)); }, level, e.text.c_str());
    }
    m_Log.Clear();
}

void WebGame::Resized() {
    m_Window->RefreshSize();
    m_Engine->GetSystem<InputSystem>().SetScreenSize(m_Window->drawableWidth(), m_Window->drawableHeight());
    m_Mapper->SetSurface(m_Window->pixelScaleX(), m_Window->pixelScaleY(), m_Window->drawableHeight());
}

void WebGame::OpenSound() {
    m_SoundOpened = true;
    // Web Audio: the desktop's guess from sound servers and /dev/snd means nothing here.
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "emscripten", 1);
    auto device = std::make_unique<SdlAudioDevice>();
    std::string problem;
    if (device->Open(problem))
        m_Engine->GetSystem<AudioSystem>().SetDevice(std::move(device));
    else
        Log::Warning("No sound: " + problem);
}

void WebGame::Frame() {
    if (m_Hidden) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            Resized();
        // Sound may start only inside a gesture's event handler, which is where SDL polls from.
        if (!m_SoundOpened && (e.type == SDL_FINGERDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN))
            OpenSound();
        m_Mapper->Handle(e);
    }
    const Clock::time_point now = Clock::now();
    const float dt = static_cast<float>(Seconds(now - m_Last));
    m_Last = now;

    m_Engine->Frame(dt);
    m_Engine->RunGuiPass();
    m_Drawer->Render(*m_Engine, m_Window->drawableWidth(), m_Window->drawableHeight());
    m_Window->Swap();
    m_FrameMs[static_cast<std::size_t>(m_FrameCount % kStatFrames)] =
        static_cast<float>(Seconds(Clock::now() - now) * 1000.0);
    ++m_FrameCount;
    if (m_Engine->quitRequested()) {
        Log::Info("The game asked to quit; the page stays as it is");
        emscripten_cancel_main_loop();
    }
    ForwardLog();
}

void WebGame::SetHidden(bool hidden) {
    if (hidden == m_Hidden) return;
    m_Hidden = hidden;
    if (hidden) {
        emscripten_pause_main_loop();
    } else {
        // The time away is no game time: the first frame back is a normal one.
        m_Last = Clock::now();
        emscripten_resume_main_loop();
    }
}

const std::string& WebGame::State() {
    m_Text = DumpState(*m_Engine).dump();
    return m_Text;
}

const std::string& WebGame::FrameStats() {
    const int n = std::min(m_FrameCount, kStatFrames);
    std::vector<float> v(m_FrameMs.begin(), m_FrameMs.begin() + n);
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (float x : v) sum += x;
    char text[160];
    std::snprintf(text, sizeof text, "{\"frames\":%d,\"mean\":%.3f,\"median\":%.3f,\"p95\":%.3f,\"max\":%.3f}",
                  n, n ? sum / n : 0.0, n ? v[static_cast<std::size_t>(n / 2)] : 0.0f,
                  n ? v[std::min<std::size_t>(static_cast<std::size_t>(n - 1), static_cast<std::size_t>(n) * 95 / 100)] : 0.0f,
                  n ? v.back() : 0.0f);
    m_Text = text;
    return m_Text;
}

WebGame* g_Game = nullptr;

}  // namespace
}  // namespace hw

extern "C" {

/// Called by Page.js when the tab is hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void hw_web_set_hidden(int hidden) {
    if (hw::g_Game) hw::g_Game->SetHidden(hidden != 0);
}

/// The world as JSON (the --dump-state format), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* hw_web_state() {
    return hw::g_Game ? hw::g_Game->State().c_str() : "null";
}

/// Frame times of the last frames in milliseconds (engine and drawing), as JSON.
EMSCRIPTEN_KEEPALIVE const char* hw_web_frame_stats() {
    return hw::g_Game ? hw::g_Game->FrameStats().c_str() : "null";
}

}  // extern "C"

int main(int argc, char** argv) {
    // The game lives as long as the page: the browser calls the frame function after main returns.
    static hw::WebGame game;
    hw::Log::SetStderrEnabled(false);
    const hw::WebOptions options = hw::ParseArguments(argc, argv);
    bool started = false;
    try {
        started = game.Start(options);
    } catch (const std::exception& e) {
        hw::Log::Error(std::string("The game cannot start: ") + e.what());
    }
    game.ForwardLog();
    if (!started) {
        EM_ASM({ Module.hwFailed(); });
        return 1;
    }
    hw::g_Game = &game;
    EM_ASM({ Module.hwStarted(); });
    emscripten_set_main_loop([] { hw::g_Game->Frame(); }, 0, 0);
    return 0;
}
