/*
 * Chooses how a clip is loaded by its path's ending: presets go to the installed renderer,
 * everything else to the WAV reader.
 */
#include "platform/audio/AudioClipLoader.h"

#include "platform/audio/WavReader.h"

namespace hw {

namespace {
AssetLoader<AudioClip>::PresetRenderer& Renderer() {
    // Built on first use, so a renderer can be installed even during static initialisation.
    static AssetLoader<AudioClip>::PresetRenderer renderer;
    return renderer;
}
}  // namespace

void AssetLoader<AudioClip>::SetPresetRenderer(PresetRenderer renderer) { Renderer() = std::move(renderer); }

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string& resolvedPath, const std::string&,
                                                        std::string& problem) {
    // The length test also keeps the subtraction from wrapping on short paths.
    if (resolvedPath.size() > 5 && resolvedPath.compare(resolvedPath.size() - 5, 5, ".json") == 0) {
        if (!Renderer()) {
            problem = "\"" + resolvedPath + "\" is a sound-effect preset, and no preset renderer is installed";
            return nullptr;
        }
        return Renderer()(resolvedPath, problem);
    }
    return WavReader::ReadFile(resolvedPath, problem);
}

}  // namespace hw
