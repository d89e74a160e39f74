/*
 * Supplies SDL either linked by the build, where Load has nothing to do, or opened with dlopen
 * when HW_SDL_AT_RUN_TIME is defined. In the second case the program defines its own functions
 * under SDL's names, and each passes its arguments to the real function, looked up through the
 * handle that Load stores in g_Library. Load must therefore succeed before the first SDL call, or
 * Resolve ends the process.
 */
#include "app/hollowick/SdlLibrary.h"

#ifndef HW_SDL_AT_RUN_TIME

namespace hw {
bool SdlLibrary::Load(std::string&) { return true; }
}  // namespace hw

#else

#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <dlfcn.h>

namespace hw {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";
// Null until Load succeeds, then kept until the process ends, because the forwarders hold on to
// addresses inside the library.
void* g_Library = nullptr;

// Returns a usable address or does not return at all, so a forwarder can call the result
// unchecked.
void* Resolve(const char* name) {
    // Searching by handle finds SDL's own function rather than the forwarder of the same name in
    // this program.
    void* function = g_Library ? dlsym(g_Library, name) : nullptr;
    if (!function) {
        // A call before Load, or an SDL too old to have the function: nothing sensible can follow.
        std::fprintf(stderr, "hollowick: %s: %s is not available\n", kLibrary, name);
        std::abort();
    }
    return function;
}

}  // namespace

bool SdlLibrary::Load(std::string& problem) {
    // Repeated calls succeed at once. A failed load leaves the handle null, so a later call tries
    // again.
    if (g_Library) return true;
    // RTLD_NOW binds the symbols here, so an unresolved one fails the load with a message instead
    // of stopping a later call.
    g_Library = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!g_Library) {
        const char* reason = dlerror();
        // dlerror may return null, which std::string must not be given, so the library's name
        // stands in.
        problem = std::string("cannot load SDL2 (") + (reason ? reason : kLibrary) + ")";
        return false;
    }
    return true;
}

}  // namespace hw

// Each forwarder finds the library's function on its first call. Never unloaded: SDL's own threads
// and exit handlers live in it.
#define HW_SDL_FORWARD(Result, Name, Parameters, Arguments)                                  \
    extern "C" Result SDLCALL Name Parameters {                                              \
        static const auto real = reinterpret_cast<decltype(&Name)>(hw::Resolve(#Name));      \
        return real Arguments;                                                               \
    }

HW_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
HW_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
HW_SDL_FORWARD(const char*, SDL_GetError, (void), ())
HW_SDL_FORWARD(int, SDL_setenv, (const char* name, const char* value, int overwrite), (name, value, overwrite))
HW_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
HW_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), ())
HW_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), ())
HW_SDL_FORWARD(int, SDL_GetNumTouchDevices, (void), ())
HW_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags))
HW_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
HW_SDL_FORWARD(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))
HW_SDL_FORWARD(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
HW_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
HW_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
HW_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
HW_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
HW_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
HW_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
HW_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
HW_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
HW_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex))
HW_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller))
HW_SDL_FORWARD(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller))
HW_SDL_FORWARD(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
HW_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
               (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowedChanges),
               (device, capture, desired, obtained, allowedChanges))
HW_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
HW_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
HW_SDL_FORWARD(void, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
HW_SDL_FORWARD(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))

#endif
