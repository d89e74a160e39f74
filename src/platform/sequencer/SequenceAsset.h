#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/sequencer/ClipBehaviour.h"

namespace hw {

struct TrackKind;

/// How a clip counts outside its own span, for kinds that extrapolate.
enum class ClipExtrapolation { None = 0, Hold = 1 };
HW_ENUM_NAMES(ClipExtrapolation, {"None", ClipExtrapolation::None}, {"Hold", ClipExtrapolation::Hold});

struct SequenceClip {
    std::string name;
    double start = 0.0;
    double duration = 0.0;
    double easeIn = 0.0;
    double easeOut = 0.0;
    /// Overlap with the previous / next clip of the track (computed: the weights cross-fade there).
    double blendIn = 0.0;
    double blendOut = 0.0;
    ClipExtrapolation preExtrapolation = ClipExtrapolation::None;
    ClipExtrapolation postExtrapolation = ClipExtrapolation::None;
    /// The clip's data; each instantiation works on a copy.
    std::shared_ptr<const ClipBehaviour> clipTemplate;

    double end() const { return start + duration; }
};

struct SequenceTrack {
    std::string name;
    const TrackKind* kind = nullptr;
    /// The key of the player's binding this track drives ("" for kinds that bind nothing).
    std::string binding;
    /// Sorted by start time (stable: clips starting together keep their order in the file).
    std::vector<SequenceClip> clips;
};

struct SequenceMarker {
    std::string name;
    double time = 0.0;
};

/// A cutscene as authored in content/sequences/NAME.json (format in docs/sequence-format.md): its
/// length, its tracks of clips and its named markers. Shared and never changed at run time: a
/// player instantiates it each time it plays.
class SequenceAsset {
public:
    std::string name;
    double duration = 0.0;
    std::vector<SequenceTrack> tracks;
    std::vector<SequenceMarker> markers;

    /// The first marker called `marker`, or nullptr.
    const SequenceMarker* FindMarker(const std::string& marker) const;
    /// True when some clip can keep the sequence from reaching its end on its own (a pause, a jump
    /// back that nothing switches off). Such a sequence must be skippable wherever it is played.
    bool canHoldForever() const;

    /// Reads a description; every problem is one line "file: track: clip: field: problem" in `errors`.
    static std::shared_ptr<SequenceAsset> Parse(const Json& description, const std::string& file,
                                                std::vector<std::string>& errors);
    /// Reads a file (`authoredPath` names it in messages).
    static std::shared_ptr<SequenceAsset> LoadFile(const std::string& resolvedPath,
                                                   const std::string& authoredPath,
                                                   std::vector<std::string>& errors);
};

template <>
struct AssetLoader<SequenceAsset> {
    static std::shared_ptr<SequenceAsset> Load(const std::string& resolvedPath,
                                               const std::string& authoredPath, std::string& problem);
};

}  // namespace hw
