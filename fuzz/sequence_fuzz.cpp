// libFuzzer target for cutscene sequences (content/sequences/*.json): the input is read through the
// same file path the asset cache uses, with every track kind of the game registered. A refused
// sequence says why on lines that each name the file first; an accepted one is what the player
// relies on without checking: known kinds, every clip with its data, clips sorted by start within a
// track, cross-fades no longer than the clips they join, finite times inside the sequence's length.
// Nothing is written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameRegistration.h"
#include "platform/engine/Log.h"
#include "platform/sequencer/SequenceAsset.h"

namespace {

bool Finite(double value) { return std::isfinite(value); }

void CheckAccepted(const hw::SequenceAsset& asset) {
    hw::fuzz::Check(Finite(asset.duration) && asset.duration > 0.0, "an accepted sequence has a length");
    for (const hw::SequenceMarker& marker : asset.markers) {
        hw::fuzz::Check(Finite(marker.time) && marker.time >= 0.0 && marker.time <= asset.duration,
                        "markers lie inside the sequence");
    }
    for (const hw::SequenceTrack& track : asset.tracks) {
        hw::fuzz::Check(track.kind != nullptr, "every track has a known kind");
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            const hw::SequenceClip& clip = track.clips[i];
            hw::fuzz::Check(clip.clipTemplate != nullptr, "every clip has its data");
            hw::fuzz::Check(Finite(clip.start) && Finite(clip.duration) && clip.duration >= 0.0,
                            "clip times are finite");
            hw::fuzz::Check(Finite(clip.easeIn) && Finite(clip.easeOut), "eases are finite");
            hw::fuzz::Check(clip.blendIn <= clip.duration && clip.blendOut <= clip.duration,
                            "a cross-fade is no longer than its clip");
            if (i > 0) hw::fuzz::Check(track.clips[i - 1].start <= clip.start, "clips are sorted by start");
        }
    }
    (void)asset.canHoldForever();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        hw::Log::SetStderrEnabled(false);
        hw::RegisterAllTypes();
        return true;
    }();
    (void)registered;
    static const std::string file = hw::fuzz::ScratchDir() + "/sequences/fuzz.json";
    static const std::string shown = "sequences/fuzz.json";
    hw::fuzz::WriteFile(file, data, size);
    const auto before = hw::fuzz::Snapshot(hw::fuzz::ScratchDir());

    std::vector<std::string> errors;
    const auto asset = hw::SequenceAsset::LoadFile(file, shown, errors);
    if (asset) {
        hw::fuzz::Check(errors.empty(), "an accepted sequence reports no problem");
        CheckAccepted(*asset);
    } else {
        std::string problem;
        for (const std::string& e : errors) problem += (problem.empty() ? "" : "\n") + e;
        hw::fuzz::CheckProblemLines(problem, shown);
    }
    hw::fuzz::CheckUnchanged(before, hw::fuzz::ScratchDir(), "a sequence load writes nothing");
    return 0;
}
