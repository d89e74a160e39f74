/*
 * Loads mixers, and the groups and snapshots inside them, for asset references in content. A
 * member reference is split at its '#', the file half gives the mixer through the asset cache, and
 * the name half is looked up in that mixer. Failures return nullptr; the messages built here quote
 * the authored path, while the resolved path serves for reading and for cache keys.
 */
#include "platform/audio/AudioMixerLoader.h"

#include <filesystem>
#include <typeinfo>

#include "platform/engine/JsonText.h"

namespace hw {
namespace {

// The mixer of `resolvedPath`, shared with every other reference to the file: the asset cache is
// keyed as the field reader keys it, so a mixer named directly and one reached through a group or
// snapshot are the same object.
std::shared_ptr<AudioMixer> SharedMixer(const std::string& resolvedPath, const std::string& authoredPath,
                                        std::string& problem) {
    // The type name in the key keeps a mixer apart from an asset of another type cached under the
    // same path, which the static cast below relies on.
    const std::string key = std::string(typeid(AudioMixer).name()) + "|" + resolvedPath;
    if (auto cached = AssetCache::Find(key)) return std::static_pointer_cast<AudioMixer>(cached);
    auto mixer = AssetLoader<AudioMixer>::Load(resolvedPath, authoredPath, problem);
    // A failed load is not stored, so the next reference tries the file again and gets its own
    // problem text.
    if (mixer) AssetCache::Store(key, mixer);
    return mixer;
}

// Splits "mixer.json#Name"; false with `problem` set when there is no name.
bool SplitMember(const std::string& path, const std::string& authored, const char* what, std::string& file,
                 std::string& member, std::string& problem) {
    // The last '#' splits, so a folder name may hold one but a member name may not.
    // "audio/main.json#Music" splits at index 15 into "audio/main.json" and "Music";
    // "audio/main.json#" is refused because its name would be empty.
    const std::size_t hash = path.rfind('#');
    if (hash == std::string::npos || hash + 1 == path.size()) {
        problem = "\"" + authored + "\" names no " + what + " (expected MIXER.json#NAME)";
        return false;
    }
    file = path.substr(0, hash);
    member = path.substr(hash + 1);
    return true;
}

std::string AuthoredFile(const std::string& authored) {
    // Without a '#', rfind gives npos and the whole text comes back.
    return authored.substr(0, authored.rfind('#'));
}

}  // namespace

std::shared_ptr<AudioMixer> AssetLoader<AudioMixer>::Load(const std::string& resolvedPath,
                                                          const std::string& authoredPath,
                                                          std::string& problem) {
    Json description;
    if (!JsonText::ReadFile(resolvedPath, description, problem, authoredPath)) return nullptr;
    std::string what;
    // The mixer is named after its file without folder or extension: "audio/main.json" becomes
    // "main".
    auto mixer = AudioMixer::Parse(description, std::filesystem::path(resolvedPath).stem().string(), what);
    if (!mixer) problem = "audio mixer \"" + authoredPath + "\": " + what;
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AssetLoader<AudioMixerGroup>::Load(const std::string& resolvedPath,
                                                                    const std::string& authoredPath,
                                                                    std::string& problem) {
    std::string file;
    std::string name;
    if (!SplitMember(resolvedPath, authoredPath, "mixer group", file, name, problem)) return nullptr;
    auto mixer = SharedMixer(file, AuthoredFile(authoredPath), problem);
    if (!mixer) return nullptr;
    auto group = mixer->FindGroup(name);
    if (!group)
        problem = "audio mixer \"" + AuthoredFile(authoredPath) + "\" has no group " + JsonText::Quote(name);
    return group;
}

std::shared_ptr<AudioMixerSnapshot> AssetLoader<AudioMixerSnapshot>::Load(const std::string& resolvedPath,
                                                                          const std::string& authoredPath,
                                                                          std::string& problem) {
    std::string file;
    std::string name;
    if (!SplitMember(resolvedPath, authoredPath, "snapshot", file, name, problem)) return nullptr;
    auto mixer = SharedMixer(file, AuthoredFile(authoredPath), problem);
    if (!mixer) return nullptr;
    auto snapshot = mixer->FindSnapshot(name);
    if (!snapshot)
        problem =
            "audio mixer \"" + AuthoredFile(authoredPath) + "\" has no snapshot " + JsonText::Quote(name);
    return snapshot;
}

}  // namespace hw
