#include "sfx/SfxTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/TypeRegistry.h"
#include "sfx/SfxPreset.h"
#include "sfx/SimpleFXSynth.h"

namespace hw {

void RegisterSfxTypes(TypeRegistry& registry) {
    registry.Register<SimpleFXSynth, Component>("SimpleFXSynth");
    // Clip fields may name a preset (content/sfx/*.json), so content carries no recorded sound. The
    // preset is read (and its errors reported) when the field is loaded, once per run (the asset
    // cache keeps the clip), but its samples are made later, off the start of the scene (see
    // AudioClip::CreateDeferred). The noise of `Random` layers is drawn here, at the point of
    // loading where every run draws it, so the shared random sequence and the sound are the same
    // on every run whichever thread renders, and when.
    AssetLoader<AudioClip>::SetPresetRenderer([](const std::string& path, std::string& problem) {
        SfxPreset::Fields preset;
        if (!SfxPreset::Read(path, preset, problem)) return std::shared_ptr<AudioClip>();
        std::vector<float> noise = SimpleFXSynth::DrawNoise(preset.layers, preset.duration);
        const float duration = preset.duration;
        return AudioClip::CreateDeferred(
            preset.fxName, SimpleFXSynth::ClipFrames(duration), SimpleFXSynth::kChannels, SimpleFXSynth::kSampleRate,
            [layers = std::move(preset.layers), duration, noise = std::move(noise)]() mutable {
                return SimpleFXSynth::Render(layers, duration, &noise);
            });
    });
}

}  // namespace hw
