#pragma once

namespace hw {

class AudioSystem;

/// The game's access to the current engine's sound: the global pause flag (kept across scene loads
/// for as long as the engine runs) and the audio system itself.
class Audio {
public:
    static bool paused();
    static void SetPaused(bool paused);
    static AudioSystem& system();
};

}  // namespace hw
