#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "sfx/SimpleFXSynth.h"

namespace hw {

/// Reads sound-effect presets (content/sfx/NAME.json): the field set of a `SimpleFXSynth`, that is
/// `fxName`, `duration`, `playOnStart` and `layers`, each layer with `oscType` and `filterType` by
/// name (or number) and the four curves as `{"keys": [...]}` or a plain number. Every field is
/// optional and keeps the synthesiser's default; unknown fields are errors, so typos are caught.
class SfxPreset {
public:
    /// The longest preset accepted, to keep a typo from rendering hours of sound.
    static constexpr float kMaxDuration = 600.0f;

    /// A preset's fields without a synthesiser (a component), so a preset can be read and rendered
    /// away from the engine and its threads.
    struct Fields {
        std::string fxName;
        float duration = 5.0f;
        bool playOnStart = true;
        std::vector<SynthLayer> layers;
    };
    /// As `Load`, into `fields`.
    static bool Read(const std::string& path, Fields& fields, std::string& error);

    /// Sets the preset's fields on `synth` (`fxName` defaults to the file's stem). On failure returns
    /// false with `error` set to one line "FILE: field: problem" and leaves `synth` unchanged.
    static bool Load(const std::string& path, SimpleFXSynth& synth, std::string& error);
    /// As `Load`, from parsed JSON; `file` only names the source in the error.
    static bool Parse(const nlohmann::json& json, const std::string& file, SimpleFXSynth& synth,
                      std::string& error);

    static const char* OscTypeName(OscType type);
    static const char* FilterTypeName(FilterType type);
};

}  // namespace hw
