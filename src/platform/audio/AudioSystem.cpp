/*
 * Connects the sources, the mixers in transition and the renderer to one output device, the null
 * one until SetDevice installs another. OnEndOfFrame works in a fixed order: pause state, device,
 * mixer transitions, then the sources' exchange under the renderer's lock.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSampleWorker.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Engine.h"

namespace hw {

AudioSystem::AudioSystem(Engine& engine)
    : m_Engine(engine),
      m_Renderer(NullAudioDevice::kDefaultSampleRate),
      m_Device(std::make_unique<NullAudioDevice>()) {
    m_Sources.reserve(64);
    m_Transitions.reserve(4);
    m_Device->Start(m_Renderer);
}

AudioSystem::~AudioSystem() {
    m_Device->Stop();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // The old device stops before the rate changes and the new one starts after it.
    m_Device->Stop();
    m_Device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    m_Renderer.SetSampleRate(m_Device->sampleRate());
    m_Device->Start(m_Renderer);
    if (!m_Device->readsSamples()) return;
    // A sound card plays what it is given at once: have every sound ready before its first play.
    if (!m_Engine.options().headless) ClipSampleWorker::SetRenderAhead(true);
    // Sounds begun under a device that reads no samples had none requested, so they are prepared
    // now.
    for (AudioSource* source : m_Sources)
        if (source->m_Playing && source->m_PlayingClip) PrepareToPlay(*source->m_PlayingClip);
}

void AudioSystem::PrepareToPlay(const AudioClip& clip) {
    if (clip.samplesReady() || !m_Device->readsSamples()) return;
    if (m_Engine.options().headless)
        clip.MakeSamples();
    else
        clip.RequestSamples();
}

void AudioSystem::Add(AudioSource& source) {
    if (source.m_SystemIndex >= 0) return;
    source.m_SystemIndex = static_cast<std::int32_t>(m_Sources.size());
    m_Sources.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
    if (source.m_SystemIndex < 0) return;
    const auto at = static_cast<std::size_t>(source.m_SystemIndex);
    // The last source fills the gap: removing index 0 of three moves index 2 to 0. A source that
    // is itself last is given its own index again, so the reset to -1 has to come afterwards.
    m_Sources[at] = m_Sources.back();
    m_Sources[at]->m_SystemIndex = source.m_SystemIndex;
    m_Sources.pop_back();
    source.m_SystemIndex = -1;
    if (source.m_Voice >= 0) {
        m_Renderer.WithVoices([&](AudioRenderer& r) { r.ReleaseVoice(source.m_Voice); });
        source.m_Voice = -1;
    }
}

void AudioSystem::TrackTransition(std::shared_ptr<AudioMixer> mixer) {
    // A mixer listed twice would advance twice per frame.
    if (std::find(m_Transitions.begin(), m_Transitions.end(), mixer) == m_Transitions.end())
        m_Transitions.push_back(std::move(mixer));
}

void AudioSystem::OnEndOfFrame() {
    const float realDeltaTime = m_Engine.time().unscaledDeltaTime;
    m_Renderer.SetPaused(m_Paused);
    // Runs before the sources sync, so they read back positions that include this step.
    m_Device->OnFrame(realDeltaTime);

    // After the last entry is moved into a finished one's place, i stays put so that the moved
    // mixer is advanced too.
    for (std::size_t i = 0; i < m_Transitions.size();) {
        m_Transitions[i]->AdvanceTransition(realDeltaTime);
        if (m_Transitions[i]->transitioning()) {
            ++i;
        } else {
            m_Transitions[i] = std::move(m_Transitions.back());
            m_Transitions.pop_back();
        }
    }

    // Comes after the transitions so that the gains use this frame's mixer volumes.
    m_Renderer.WithVoices([&](AudioRenderer& renderer) {
        for (AudioSource* source : m_Sources) source->Sync(renderer);
    });
}

}  // namespace hw
