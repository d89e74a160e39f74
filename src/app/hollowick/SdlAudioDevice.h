#pragma once
#include <atomic>
#include <string>

#include <SDL.h>

#include "platform/audio/AudioDevice.h"

namespace hw {

/// The sound card through SDL: SDL's audio thread pulls interleaved float stereo straight from the
/// engine's audio renderer (which takes its own lock for each buffer). Opens the system's default
/// device, or SDL's dummy driver where there is none, so the game keeps its audio clock either way.
/// Owns SDL's audio subsystem for its lifetime.
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// False with `problem` set when neither the system device nor the dummy one opens.
    bool Open(std::string& problem);
    const std::string& driverName() const { return m_Driver; }

    int sampleRate() const override { return m_Rate; }
    void Start(AudioRenderer& renderer) override;
    void Stop() override;

private:
    static void Callback(void* self, Uint8* stream, int bytes);
    bool TryOpen();
    void Close();

    SDL_AudioDeviceID m_Device = 0;
    bool m_Started = false;
    int m_Rate = 48000;
    std::string m_Driver;
    std::atomic<AudioRenderer*> m_Renderer{nullptr};
};

}  // namespace hw
