#include "app/hollowick/Window.h"

#include "app/hollowick/Gl.h"
#include "platform/engine/AddressSanitizer.h"

#ifdef HW_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>
#endif

namespace hw {
namespace {

#ifdef HW_ADDRESS_SANITIZER
// The GL driver keeps a few blocks for the life of its library, reachable from its own statics; at
// exit it is unloaded before the leak checker runs, and those blocks would be reported as ours.
// Keeping every library loaded that creating the context brought in leaves them reachable, so the
// leak checker still judges the game's own memory in a run that draws.
int PinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
#endif

}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const Options& options, std::string& problem) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = std::string("cannot start SDL video (") + SDL_GetError() + ")";
        return false;
    }
    m_VideoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_VideoDriver = driver ? driver : "";
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is an OpenGL ES 3.0 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    m_Window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!m_Window) {
        problem = std::string("cannot open the window (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        problem = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
#ifdef HW_ADDRESS_SANITIZER
    dl_iterate_phdr(PinLibrary, nullptr);
#endif
    // Adaptive sync first (late frames tear instead of halving the rate), then plain vsync.
    m_Vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!m_Vsync) SDL_GL_SetSwapInterval(0);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_RendererName = renderer ? renderer : "unknown";
    RefreshSize();
    return true;
}

void Window::RefreshSize() {
    if (!m_Window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    SDL_GetWindowSize(m_Window, &w, &h);
    // The offscreen driver reports no drawable size of its own; the window size is the drawable.
    if (m_DrawableWidth <= 0 || m_DrawableHeight <= 0) {
        m_DrawableWidth = w;
        m_DrawableHeight = h;
    }
    m_ScaleX = w > 0 ? static_cast<float>(m_DrawableWidth) / static_cast<float>(w) : 1.0f;
    m_ScaleY = h > 0 ? static_cast<float>(m_DrawableHeight) / static_cast<float>(h) : 1.0f;
}

void Window::Swap() {
    if (m_Window) SDL_GL_SwapWindow(m_Window);
}

void Window::Close() {
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoStarted = false;
}

}  // namespace hw
