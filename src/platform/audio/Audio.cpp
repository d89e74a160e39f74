/*
 * Forwards the static audio calls to the current engine's audio system, looked up afresh on each
 * call.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace hw {

AudioSystem& Audio::system() {
    return Engine::Current().GetSystem<AudioSystem>();
}

bool Audio::paused() {
    return system().paused();
}

void Audio::SetPaused(bool paused) {
    system().SetPaused(paused);
}

}  // namespace hw
