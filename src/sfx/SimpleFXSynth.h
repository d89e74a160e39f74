#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "sfx/SynthLayer.h"

namespace hw {

template <class T>
class TypeBuilder;

/// A sound effect synthesised from layers rather than recorded: every layer is rendered and summed
/// into a stereo 44100 Hz clip of `duration` seconds when the component is enabled. Clips are
/// cached under `fxName` for the whole run, so the first synthesiser of a name decides its sound.
/// `RenderAudio` needs no engine: the `hollowick-sfx` tool renders presets with a synthesiser that
/// belongs to no scene object.
class SimpleFXSynth final : public Component {
public:
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = 44100;

    std::string fxName;
    float duration = 5.0f;
    bool playOnStart = true;
    std::vector<SynthLayer> layers;
    /// Plays the clip; when unset, the object's own audio source is taken.
    Ref<AudioSource> audio;

    /// Floats in a render of `seconds`: floor(seconds × 44100 × 2), computed in single precision;
    /// 0 for a negative or not-a-number duration. Throws std::length_error beyond 2^40 floats.
    static std::size_t BufferLength(float seconds);
    /// Sample frames of the clip made for `seconds`: floor(seconds × 44100).
    static std::size_t ClipFrames(float seconds);

    /// Restarts every layer's oscillator and clock (not its filters) and renders all layers, summed
    /// in order, into interleaved stereo with left = right. Neither clipped nor normalised; an odd
    /// buffer length leaves the last slot 0.
    std::vector<float> RenderAudio();
    /// RenderAudio for layers that belong to no synthesiser. `noise` holds what the `Random` layers
    /// play, as DrawNoise made it (null: they draw from Random::Shared() as they go, the same values
    /// in the same order). With noise given, nothing but the layers is touched, so any thread may
    /// render.
    static std::vector<float> Render(std::vector<SynthLayer>& layers, float duration,
                                     const std::vector<float>* noise);
    /// The numbers the `Random` layers of a `duration`-second render would draw from
    /// Random::Shared(), drawn now in the same order: frame by frame, the layers in order. Empty
    /// when no layer is `Random`.
    static std::vector<float> DrawNoise(const std::vector<SynthLayer>& layers, float duration);

    /// Makes this synthesiser's clip: the cached one of `fxName` when there is one, else a new clip
    /// named after the scene object, rendered now and cached (replacing any earlier one). Needs the
    /// component to be on a scene object.
    void Init();
    /// Init, then starts `audio`.
    void Play();
    /// The clip the last `Init` prepared; null before the first.
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    /// The run's cached clip of `name`, or null.
    static std::shared_ptr<AudioClip> CachedClip(const std::string& name);

    static void Describe(TypeBuilder<SimpleFXSynth>& type);

    void OnActivate() override;
    void OnStart() override;

private:
    /// After a random wait of 0 to 2 seconds of game time, plays when `playOnStart` is set.
    Routine Start();
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Clips();

    std::shared_ptr<AudioClip> m_Clip;
};

}  // namespace hw
