/*
 * Moves a mixer to one snapshot by passing it on as a blend of one.
 */
#include "platform/audio/AudioMixerSnapshot.h"

#include <memory>
#include <span>

#include "platform/audio/AudioMixer.h"

namespace hw {

void AudioMixerSnapshot::TransitionTo(float seconds) {
    // Aliasing pointer: it shares ownership of the mixer but points at this snapshot.
    const std::shared_ptr<AudioMixerSnapshot> self(m_Mixer->shared_from_this(), this);
    const float weight = 1.0f;
    m_Mixer->TransitionToSnapshots(std::span(&self, 1), std::span(&weight, 1), seconds);
}

}  // namespace hw
