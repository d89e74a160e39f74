#pragma once
#include "platform/audio/AudioDevice.h"

namespace hw {

/// The device of headless runs and tests: no sound, but playback moves on by the frame's real time
/// (the fixed 1/60 s of a headless frame), so clips end, loops wrap and playing flags drop exactly
/// as they would with a sound card. Whole output frames only; the remainder carries to the next
/// frame, so no time is lost.
class NullAudioDevice final : public AudioDevice {
public:
    static constexpr int kDefaultSampleRate = 44100;

    explicit NullAudioDevice(int sampleRate = kDefaultSampleRate) : m_SampleRate(sampleRate) {}

    int sampleRate() const override { return m_SampleRate; }
    void Start(AudioRenderer& renderer) override { m_Renderer = &renderer; }
    void Stop() override { m_Renderer = nullptr; }
    void OnFrame(float realDeltaTime) override;
    bool readsSamples() const override { return false; }

private:
    int m_SampleRate;
    AudioRenderer* m_Renderer = nullptr;
    double m_PendingFrames = 0.0;
};

}  // namespace hw
