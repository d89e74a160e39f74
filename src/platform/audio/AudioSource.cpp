/*
 * Keeps a source's playback state on the game side and trades it with a renderer voice. Play, Stop
 * and SetTime only change fields and raise m_Changed; Sync later pushes that state to the voice
 * or, when nothing changed, reads the voice's progress back. Gain, pitch and loop are handed over
 * at every Sync that has a voice, so they need no flag.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioRenderer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play the audio source on " + sceneObject().path() + ": it is not active");
        return;
    }
    if (!clip) return;
    if (!clip->samplesReady()) Engine::Current().GetSystem<AudioSystem>().PrepareToPlay(*clip);
    // Held apart from the clip field, so assigning another clip mid-play leaves the sound and its
    // time conversion on this one.
    m_PlayingClip = clip;
    m_Time = 0.0f;
    m_Playing = true;
    m_Changed = true;
}

void AudioSource::Stop() {
    if (!m_Playing) return;
    m_Playing = false;
    m_Time = 0.0f;
    m_Changed = true;
}

void AudioSource::SetTime(float seconds) {
    if (!m_Playing || !m_PlayingClip) return;
    m_Time = std::clamp(seconds, 0.0f, m_PlayingClip->length());
    m_Changed = true;
}

float AudioSource::Gain() const {
    float gain = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // a NaN volume is silence, not noise
    if (output) gain *= output->mixer().gain(*output);
    return gain;
}

void AudioSource::Sync(AudioRenderer& renderer) {
    if (m_Voice < 0) {
        if (!m_Playing) return;
        m_Voice = renderer.AcquireVoice();
        m_Changed = true;
    }
    // Taken after AcquireVoice, which may grow the voice table and so invalidate earlier
    // references.
    AudioRenderer::Voice& voice = renderer.voice(m_Voice);
    if (m_Changed) {
        voice.clip = m_PlayingClip;
        // Seconds become source frames: 1.5 s of a 44100 Hz clip is frame 66150. Reading back in
        // this case would undo a seek or restart with the voice's old place.
        voice.position = static_cast<double>(m_Time) * (m_PlayingClip ? m_PlayingClip->frequency() : 0);
        voice.playing = m_Playing;
        m_Changed = false;
    } else if (m_Playing) {
        if (voice.playing) {
            m_Time = static_cast<float>(voice.position / m_PlayingClip->frequency());
        } else {
            m_Playing = false;  // the clip ran out
            m_Time = 0.0f;
        }
    }
    voice.gain = Gain();
    voice.pitch = pitch;
    voice.loop = loop;
}

void AudioSource::OnActivate() {
    Engine::Current().GetSystem<AudioSystem>().Add(*this);
    if (playOnStart) Play();
}

void AudioSource::OnDeactivate() {
    // Remove frees the voice, so nothing is left to push; a later Play starts over with a fresh
    // slot.
    m_Playing = false;
    m_Time = 0.0f;
    m_Changed = false;
    Engine::Current().GetSystem<AudioSystem>().Remove(*this);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("output", &AudioSource::output)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnStart", &AudioSource::playOnStart)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("SetVolume", &AudioSource::SetVolume)
        .State("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .State("time", [](const AudioSource& s) { return s.time(); });
}

}  // namespace hw
