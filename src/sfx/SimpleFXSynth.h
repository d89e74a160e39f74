#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "sfx/SynthLayer.h"

namespace hw {

/// A sound effect synthesised from layers rather than recorded: every layer is rendered and summed
/// into a stereo 44100 Hz buffer of `duration` seconds. Rendering needs no engine, so the
/// `hollowick-sfx` tool renders presets through this same class.
class SimpleFXSynth {
public:
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = 44100;

    std::string fxName;
    float duration = 5.0f;
    bool playOnStart = true;
    std::vector<SynthLayer> layers;

    /// Floats in a render of `seconds`: floor(seconds × 44100 × 2), computed in single precision;
    /// 0 for a negative or not-a-number duration. Throws std::length_error beyond 2^40 floats.
    static std::size_t BufferLength(float seconds);
    /// Sample frames of the clip made for `seconds`: floor(seconds × 44100).
    static std::size_t ClipFrames(float seconds);

    /// Restarts every layer's oscillator and clock (not its filters) and renders all layers, summed
    /// in order, into interleaved stereo with left = right. Neither clipped nor normalised; an odd
    /// buffer length leaves the last slot 0.
    std::vector<float> RenderAudio();
};

}  // namespace hw
