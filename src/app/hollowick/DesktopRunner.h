#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hw {

class Engine;
class Window;
class GlRenderer;
class SceneDrawer;
class InputMapper;
class Autopilot;

struct DesktopOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string screenshot;      // PNG of the last frame
    double screenshotEvery = 0;  // seconds of real (headless: fixed-step) time between shots
    std::string screenshotDir;
    bool autoplay = false;
    /// The autopilot stays at the first completion panel instead of tapping Next.
    bool autoplayStays = false;
    bool stats = false;  // render every frame and report frame times at exit
    /// Headless frames are 1/headlessFps s of game time each (--fps). Below 3 the engine would clamp
    /// the frame time (1/3 s at most), so game time would fall behind the run's clock.
    int headlessFps = 60;
    static constexpr int kMinHeadlessFps = 3;
    static constexpr int kMaxHeadlessFps = 1000;
    int width = 1280;
    int height = 720;
};

/// Runs the frame loop of a loaded engine. Windowed: an SDL window, real-time frames paced to the
/// display (or to 60 per second without vsync), sound, device input. Headless: fixed frames of
/// 1/headlessFps s, no window unless a screenshot or --stats needs one, in which case the same
/// renderer draws into a hidden window of SDL's offscreen video driver.
class DesktopRunner {
public:
    DesktopRunner(Engine& engine, DesktopOptions options);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    /// 0 after a normal run; 2 when the window or screenshot folder cannot be had.
    int Run();

private:
    bool OpenGraphics(bool hidden);
    void RenderFrame();
    bool Capture(const std::string& path);
    void MaybeCaptureSeries(double clock);
    void ReportStats() const;

    Engine& m_Engine;
    DesktopOptions m_Options;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<GlRenderer> m_Renderer;
    std::unique_ptr<SceneDrawer> m_SceneDrawer;
    std::unique_ptr<InputMapper> m_Mapper;
    std::unique_ptr<Autopilot> m_Autoplay;
    std::vector<std::uint8_t> m_Pixels;
    double m_NextShot = 0;
    int m_ShotCount = 0;
    bool m_CaptureFailed = false;

    // --stats: per-frame milliseconds, reserved up front.
    std::vector<float> m_FrameMs;
    std::vector<float> m_RenderMs;
    // --stats: what the drawer did, summed over the measured frames.
    std::uint64_t m_MeshesDrawn = 0, m_MeshesCulled = 0, m_DrawCalls = 0;
};

}  // namespace hw
