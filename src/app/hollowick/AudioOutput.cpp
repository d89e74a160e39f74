/*
 * Opens an SDL audio device in queue mode and keeps its queue topped up. Until Open() succeeds,
 * Pump() does nothing. Open() stores the rate the device really got, which Pump() uses both to
 * size the queue and to inform the mixer.
 */
#include "app/hollowick/AudioOutput.h"

#include <algorithm>
#include <cstdlib>

namespace hw {

AudioOutput::~AudioOutput() {
    if (m_Device) SDL_CloseAudioDevice(m_Device);
    if (m_Started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(std::string& problem) {
    auto tryOpen = [&]() -> bool {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        m_Started = true;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = 512;
        want.callback = nullptr;  // queued from the main thread
        SDL_AudioSpec have{};
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_Device == 0) {
            // Undoing the init lets the second attempt start the subsystem afresh with another
            // driver, and keeps the destructor from quitting it once too often.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_Started = false;
            return false;
        }
        m_Rate = have.freq;
        const char* driver = SDL_GetCurrentAudioDriver();
        m_Driver = driver ? driver : "unknown";
        SDL_PauseAudioDevice(m_Device, 0);
        return true;
    };
    if (tryOpen()) return true;
    // Copied before the retry, whose own SDL calls may replace the error text.
    const std::string first = SDL_GetError();
    // No sound card or server: keep the clock honest with SDL's dummy driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (tryOpen()) return true;
    problem = "cannot open a sound device (" + first + ")";
    return false;
}

void AudioOutput::Pump(const MixFunction& mix) {
    if (!m_Device) return;
    const std::size_t bytesPerFrame = sizeof(float) * kChannels;
    const std::size_t queuedFrames = SDL_GetQueuedAudioSize(m_Device) / bytesPerFrame;
    const auto targetFrames = static_cast<std::size_t>(kTargetLatency * m_Rate);
    if (queuedFrames >= targetFrames) return;
    // At 48000 Hz the target is 0.06 * 48000 = 2880 frames, so with 2000 still queued, 880 are
    // mixed.
    const std::size_t frames = targetFrames - queuedFrames;
    if (m_Buffer.size() < frames * kChannels) m_Buffer.resize(frames * kChannels);
    std::span<float> out(m_Buffer.data(), frames * kChannels);
    std::fill(out.begin(), out.end(), 0.0f);
    if (mix) mix(out, m_Rate);
    SDL_QueueAudio(m_Device, out.data(), static_cast<Uint32>(out.size_bytes()));
}

}  // namespace hw
