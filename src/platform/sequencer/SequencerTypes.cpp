/*
 * Registers the player as a Component under its string name, then lets the activation track
 * register itself.
 */
#include "platform/sequencer/SequencerTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/sequencer/ActivationTrack.h"
#include "platform/sequencer/SequencePlayer.h"

namespace hw {

void RegisterSequencerTypes(TypeRegistry& registry) {
    registry.Register<SequencePlayer, Component>("SequencePlayer");
    RegisterActivationTrack();
}

}  // namespace hw
