#pragma once
#include <string>

namespace hw {

/// SDL2 (and through it some fifty libraries: X11, Wayland, PulseAudio, codecs) is loaded when
/// the runner first opens a window, not when the process starts, so a headless run that draws
/// nothing never pays for loading and linking them. The runner's calls into SDL go through
/// forwarders resolved on first use. Builds that link SDL themselves (the web build, the drawing
/// benchmark) have nothing to load.
class SdlLibrary {
public:
    /// Loads SDL2 once; false with `problem` set when it cannot be loaded. Call before any SDL
    /// function.
    static bool Load(std::string& problem);
};

}  // namespace hw
