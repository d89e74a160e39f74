#pragma once
#include <optional>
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

    /// Returns the synthesiser, or nothing with `error` set to one line "FILE: field: problem".
    /// `fxName` defaults to the file's stem.
    static std::optional<SimpleFXSynth> Load(const std::string& path, std::string& error);
    /// As `Load`, from parsed JSON; `file` only names the source in the error.
    static std::optional<SimpleFXSynth> Parse(const nlohmann::json& json, const std::string& file,
                                              std::string& error);

    static const char* OscTypeName(OscType type);
    static const char* FilterTypeName(FilterType type);
};

}  // namespace hw
