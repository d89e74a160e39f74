/*
 * Enters AudioSource in the registry it is handed, under the name "AudioSource".
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

}  // namespace hw
