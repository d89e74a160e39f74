#include "platform/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace hw {
namespace {

// Source frames per output frame.
double StepOf(const AudioRenderer::Voice& voice, int outputRate) {
    return static_cast<double>(voice.clip->frequency()) / outputRate * std::max(0.0f, voice.pitch);
}

// Where a voice stands after moving past the end of its clip: wrapped when looping, else stopped.
void PassEnd(AudioRenderer::Voice& voice, double length) {
    if (voice.loop && length > 0.0) {
        voice.position = std::fmod(voice.position, length);
    } else {
        voice.position = 0.0;
        voice.playing = false;
    }
}

}  // namespace

AudioRenderer::AudioRenderer(int sampleRate) : m_SampleRate(sampleRate) {
    if (sampleRate < 1)
        throw std::invalid_argument("audio output rate " + std::to_string(sampleRate) + " Hz is below 1 Hz");
    m_Voices.reserve(32);
}

void AudioRenderer::SetSampleRate(int sampleRate) {
    if (sampleRate < 1)
        throw std::invalid_argument("audio output rate " + std::to_string(sampleRate) + " Hz is below 1 Hz");
    std::lock_guard lock(m_Mutex);
    m_SampleRate = sampleRate;
}

bool AudioRenderer::paused() const {
    std::lock_guard lock(m_Mutex);
    return m_Paused;
}

void AudioRenderer::SetPaused(bool paused) {
    std::lock_guard lock(m_Mutex);
    m_Paused = paused;
}

void AudioRenderer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard lock(m_Mutex);
    if (m_Paused) return;
    const std::size_t frames = out.size() / kChannels;
    // A voice whose clip is still having its samples made waits at its place, silent, and starts
    // in the first buffer after they exist.
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.playing && voice.clip && voice.clip->samplesReady())
            MixVoice(voice, out.data(), frames);
}

void AudioRenderer::Advance(std::size_t frames) {
    std::lock_guard lock(m_Mutex);
    if (m_Paused) return;
    for (Voice& voice : m_Voices)
        if (voice.inUse && voice.playing && voice.clip) AdvanceVoice(voice, frames);
}

void AudioRenderer::MixVoice(Voice& voice, float* out, std::size_t frames) {
    const AudioClip& clip = *voice.clip;
    const std::span<const float> data = clip.data();
    const std::size_t channels = static_cast<std::size_t>(clip.channels());
    const std::size_t length = clip.samples();
    const double step = StepOf(voice, m_SampleRate);
    const std::size_t right = channels > 1 ? 1 : 0;  // mono feeds both sides; beyond two, the first two
    // A voice may be handed over at (or, by rounding, past) the end of its clip: a seek to the end.
    if (voice.position >= static_cast<double>(length)) {
        PassEnd(voice, static_cast<double>(length));
        if (!voice.playing || length == 0) return;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        const auto index = static_cast<std::size_t>(voice.position);
        const auto frac = static_cast<float>(voice.position - static_cast<double>(index));
        // The frame after the last is the first again for a loop, silence otherwise.
        const std::size_t next = index + 1 < length ? index + 1 : (voice.loop ? 0 : length);
        const float* a = &data[index * channels];
        const float left0 = a[0];
        const float right0 = a[right];
        float left1 = 0.0f;
        float right1 = 0.0f;
        if (next < length) {
            left1 = data[next * channels];
            right1 = data[next * channels + right];
        }
        out[2 * f] += voice.gain * (left0 + (left1 - left0) * frac);
        out[2 * f + 1] += voice.gain * (right0 + (right1 - right0) * frac);
        voice.position += step;
        if (voice.position >= static_cast<double>(length)) {
            PassEnd(voice, static_cast<double>(length));
            if (!voice.playing) return;
        }
    }
}

void AudioRenderer::AdvanceVoice(Voice& voice, std::size_t frames) const {
    const auto length = static_cast<double>(voice.clip->samples());
    voice.position += StepOf(voice, m_SampleRate) * static_cast<double>(frames);
    if (voice.position >= length) PassEnd(voice, length);
}

std::int32_t AudioRenderer::AcquireVoice() {
    for (std::size_t i = 0; i < m_Voices.size(); ++i)
        if (!m_Voices[i].inUse) {
            m_Voices[i] = Voice{};
            m_Voices[i].inUse = true;
            return static_cast<std::int32_t>(i);
        }
    m_Voices.emplace_back();
    m_Voices.back().inUse = true;
    return static_cast<std::int32_t>(m_Voices.size() - 1);
}

void AudioRenderer::ReleaseVoice(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_Voices.size()) return;
    m_Voices[static_cast<std::size_t>(index)] = Voice{};
}

}  // namespace hw
