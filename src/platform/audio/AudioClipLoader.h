#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// Clip fields in content name WAV files (see WavReader); the clip is named after the file's stem.
/// A path ending in ".json" names a sound-effect preset instead, rendered by the renderer the game
/// installs (the engine layer itself cannot synthesise).
template <>
struct AssetLoader<AudioClip> {
    using PresetRenderer = std::function<std::shared_ptr<AudioClip>(const std::string& path, std::string& problem)>;
    static std::shared_ptr<AudioClip> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                           std::string& problem);
    static void SetPresetRenderer(PresetRenderer renderer);
};

}  // namespace hw
