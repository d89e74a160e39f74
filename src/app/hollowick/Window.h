#pragma once
#include <string>

#include <SDL.h>

namespace hw {

/// The game's SDL window with its OpenGL 3.3 core context. Resizable and high-DPI aware: the
/// drawable size (pixels) can differ from the window size (screen units), and the renderer works in
/// drawable pixels. Headless runs create it hidden through SDL's offscreen video driver, which gives a
/// real GL context without a display. Owns SDL's video subsystem for its lifetime.
class Window {
public:
    struct Options {
        std::string title = "Hollowick";
        int width = 1280;
        int height = 720;
        bool hidden = false;  // offscreen rendering for screenshots and tests
        bool vsync = true;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and its context; on failure returns false and sets `problem`.
    bool Open(const Options& options, std::string& problem);
    bool isOpen() const { return m_Window != nullptr; }

    /// Pixels of the GL framebuffer (drawable), which the renderer and the input service use.
    int drawableWidth() const { return m_DrawableWidth; }
    int drawableHeight() const { return m_DrawableHeight; }
    /// Drawable pixels per window unit (mouse and touch events arrive in window units).
    float pixelScaleX() const { return m_ScaleX; }
    float pixelScaleY() const { return m_ScaleY; }
    /// True when swapping waits for the display's refresh (otherwise the runner paces frames itself).
    bool vsyncActive() const { return m_Vsync; }
    const std::string& rendererName() const { return m_RendererName; }
    /// SDL's video driver in use ("x11", "wayland", "offscreen"…).
    const std::string& videoDriver() const { return m_VideoDriver; }

    /// Re-reads the drawable size after a resize or a display change.
    void RefreshSize();
    void Swap();
    SDL_Window* handle() const { return m_Window; }
    std::uint32_t id() const { return m_Window ? SDL_GetWindowID(m_Window) : 0; }

private:
    void Close();

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    bool m_VideoStarted = false;
    bool m_Vsync = false;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    std::string m_RendererName;
    std::string m_VideoDriver;
};

}  // namespace hw
