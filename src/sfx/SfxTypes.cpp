#include "sfx/SfxTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "sfx/SfxPreset.h"
#include "sfx/SimpleFXSynth.h"

namespace hw {

void RegisterSfxTypes(TypeRegistry& registry) {
    registry.Register<SimpleFXSynth, Component>("SimpleFXSynth");
    // Clip fields may name a preset (content/sfx/*.json): the sound is rendered when it is loaded,
    // once per run (the asset cache keeps it), so content carries no recorded sound.
    AssetLoader<AudioClip>::SetPresetRenderer([](const std::string& path, std::string& problem) {
        SimpleFXSynth synth;
        std::string error;
        if (!SfxPreset::Load(path, synth, error)) {
            problem = error;
            return std::shared_ptr<AudioClip>();
        }
        const std::vector<float> samples = synth.RenderAudio();
        auto clip = AudioClip::Create(synth.fxName, SimpleFXSynth::ClipFrames(synth.duration),
                                      SimpleFXSynth::kChannels, SimpleFXSynth::kSampleRate, false);
        clip->SetData(samples, 0);
        return clip;
    });
}

}  // namespace hw
