#include "sfx/SimpleFXSynth.h"

#include <cmath>
#include <stdexcept>

namespace hw {
namespace {

constexpr float kMaxLength = 1099511627776.0f;  // 2^40: far past any memory, safely inside size_t

std::size_t FloorToSize(float value) {
    if (!(value >= 0.0f)) return 0;
    const float whole = std::floor(value);
    if (whole > kMaxLength) throw std::length_error("sound effect duration is too long to render");
    return static_cast<std::size_t>(whole);
}

}  // namespace

std::size_t SimpleFXSynth::BufferLength(float seconds) {
    return FloorToSize(seconds * static_cast<float>(kSampleRate) * static_cast<float>(kChannels));
}

std::size_t SimpleFXSynth::ClipFrames(float seconds) {
    return FloorToSize(seconds * static_cast<float>(kSampleRate));
}

std::vector<float> SimpleFXSynth::RenderAudio() {
    for (SynthLayer& layer : layers) layer.Reset();
    std::vector<float> buffer(BufferLength(duration), 0.0f);
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        float s = 0.0f;
        for (SynthLayer& layer : layers) s += layer.Sample(duration);
        buffer[i] = s;
        buffer[i + 1] = s;
    }
    return buffer;
}

}  // namespace hw
