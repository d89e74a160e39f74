#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/WavReader.h"

namespace hw {

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string& resolvedPath, const std::string&,
                                                        std::string& problem) {
    return WavReader::ReadFile(resolvedPath, problem);
}

}  // namespace hw
