#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

namespace hw {

/// The SDL sound device, fed from the main thread: each frame the runner mixes just enough
/// interleaved float stereo to keep about `kTargetLatency` seconds queued, so the mixing routine
/// reads the game's sources on the thread that changes them and no lock is needed. Opens the system
/// device, or SDL's dummy driver where there is none (the game then runs silent but on time).
class AudioOutput {
public:
    static constexpr int kChannels = 2;
    static constexpr double kTargetLatency = 0.06;
    /// Fills `out` (frames × 2 floats, zeroed) with the next stretch of sound at `rate` frames a second.
    using MixFunction = std::function<void(std::span<float> out, int rate)>;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// False with `problem` set when neither the system device nor the dummy one opens.
    bool Open(std::string& problem);
    bool isOpen() const { return m_Device != 0; }
    int rate() const { return m_Rate; }
    const std::string& driverName() const { return m_Driver; }

    /// Tops the device's queue up with sound from `mix`. No allocation once the buffer has grown.
    void Pump(const MixFunction& mix);

private:
    SDL_AudioDeviceID m_Device = 0;
    bool m_Started = false;
    int m_Rate = 48000;
    std::string m_Driver;
    std::vector<float> m_Buffer;
};

}  // namespace hw
