// libFuzzer target for sound-effect presets (content/sfx/*.json). A preset either sets the synth's
// fields or is refused with one line naming the file and leaves the synth exactly as it was; an
// accepted preset stays within the duration limit; nothing is written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "sfx/SfxPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = hw::fuzz::ScratchDir() + "/sfx/fuzz.json";
    hw::fuzz::WriteFile(file, data, size);
    const auto before = hw::fuzz::Snapshot(hw::fuzz::ScratchDir());

    hw::SimpleFXSynth synth;
    const std::string nameBefore = synth.fxName;
    const float durationBefore = synth.duration;
    const bool playBefore = synth.playOnStart;
    const std::size_t layersBefore = synth.layers.size();
    std::string error;
    if (hw::SfxPreset::Load(file, synth, error)) {
        hw::fuzz::Check(error.empty(), "an accepted preset reports no problem");
        hw::fuzz::Check(!(synth.duration > hw::SfxPreset::kMaxDuration), "an accepted preset is not too long");
    } else {
        hw::fuzz::CheckOneProblemLine(error, file);
        hw::fuzz::Check(synth.fxName == nameBefore && synth.duration == durationBefore &&
                            synth.playOnStart == playBefore && synth.layers.size() == layersBefore,
                        "a refused preset leaves the synth unchanged");
    }
    hw::fuzz::CheckUnchanged(before, hw::fuzz::ScratchDir(), "a preset load writes nothing");
    return 0;
}
