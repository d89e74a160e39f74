#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// Mixers in content are JSON files ("audio/main.json"); a group or a snapshot is named by the
/// mixer's path, '#' and its name ("audio/main.json#Music"). Every reference to one file shares one
/// mixer for the run.
template <>
struct AssetLoader<AudioMixer> {
    static std::shared_ptr<AudioMixer> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                            std::string& problem);
};
template <>
struct AssetLoader<AudioMixerGroup> {
    static std::shared_ptr<AudioMixerGroup> Load(const std::string& resolvedPath,
                                                 const std::string& authoredPath, std::string& problem);
};
template <>
struct AssetLoader<AudioMixerSnapshot> {
    static std::shared_ptr<AudioMixerSnapshot> Load(const std::string& resolvedPath,
                                                    const std::string& authoredPath, std::string& problem);
};

}  // namespace hw
