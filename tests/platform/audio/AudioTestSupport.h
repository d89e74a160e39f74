#pragma once
// Helpers of the audio tests: clips made from samples, a device that keeps what it would play,
// and WAV bytes built by hand.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioRenderer.h"

namespace hw::audiotest {

/// A clip of `frames` frames whose every value is `value`.
inline std::shared_ptr<AudioClip> ConstantClip(float value, std::size_t frames, int channels = 1,
                                               int rate = 44100) {
    auto clip = AudioClip::Create("constant", frames, channels, rate);
    std::vector<float> values(frames * static_cast<std::size_t>(channels), value);
    clip->SetData(values, 0);
    return clip;
}

/// A mono clip whose frame i holds i / frames.
inline std::shared_ptr<AudioClip> RampClip(std::size_t frames, int rate = 44100) {
    auto clip = AudioClip::Create("ramp", frames, 1, rate);
    std::vector<float> values(frames);
    for (std::size_t i = 0; i < frames; ++i) values[i] = static_cast<float>(i) / static_cast<float>(frames);
    clip->SetData(values, 0);
    return clip;
}

/// Plays like a sound card driven by the frame: each frame it renders the frame's share of output
/// frames and keeps them, so tests can listen to what would have been heard.
class CaptureDevice final : public AudioDevice {
public:
    explicit CaptureDevice(int rate = 44100) : m_Rate(rate) {}
    int sampleRate() const override { return m_Rate; }
    void Start(AudioRenderer& renderer) override { m_Renderer = &renderer; }
    void Stop() override { m_Renderer = nullptr; }
    void OnFrame(float realDeltaTime) override {
        m_Pending += static_cast<double>(realDeltaTime) * m_Rate;
        const auto frames = static_cast<std::size_t>(std::floor(m_Pending + 1e-3));
        m_Pending -= static_cast<double>(frames);
        const std::size_t start = heard.size();
        heard.resize(start + frames * 2);
        m_Renderer->Render(std::span<float>(heard).subspan(start));
    }

    /// Interleaved stereo, everything rendered so far.
    std::vector<float> heard;
    float Left(std::size_t frame) const { return heard[2 * frame]; }
    float Right(std::size_t frame) const { return heard[2 * frame + 1]; }
    std::size_t frames() const { return heard.size() / 2; }

private:
    int m_Rate;
    AudioRenderer* m_Renderer = nullptr;
    double m_Pending = 0.0;
};

/// A canonical WAV file: RIFF header, a format chunk (`extensible` adds the 24 extra bytes whose
/// sub-format starts with `encoding`), optional chunks before the data, then the data.
inline std::string WavBytes(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate,
                            std::uint16_t bits, const std::string& data, bool extensible = false,
                            const std::string& before = "") {
    auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    auto u32 = [&](std::uint32_t v) {
        return u16(static_cast<std::uint16_t>(v & 0xFFFF)) + u16(static_cast<std::uint16_t>(v >> 16));
    };
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    std::string fmt = u16(extensible ? 0xFFFE : encoding) + u16(channels) + u32(rate) + u32(rate * block) +
                      u16(block) + u16(bits);
    if (extensible) fmt += u16(22) + u16(bits) + u32(3) + u16(encoding) + std::string(14, '\x01');
    std::string body = "WAVE";
    body += "fmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt;
    body += before;
    body += "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

inline std::string Int16Samples(const std::vector<std::int16_t>& values) {
    std::string out;
    for (std::int16_t v : values) {
        const auto u = static_cast<std::uint16_t>(v);
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

}  // namespace hw::audiotest
