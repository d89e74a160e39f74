#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// Clip fields in content name WAV files (see WavReader); the clip is named after the file's stem.
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                           std::string& problem);
};

}  // namespace hw
