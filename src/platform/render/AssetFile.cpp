/*
 * Checks the outline of JSON asset files, works out the content root for the paths they name, and
 * flattens nested load errors into one message.
 */
#include "platform/render/AssetFile.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"

namespace hw {

bool AssetFile::ReadJson(const std::string& path, Json& document, std::string& problem) {
    if (!JsonText::ReadFile(path, document, problem)) return false;
    if (!document.is_object()) {
        problem = path + ": expected a JSON object";
        return false;
    }
    // The contains test comes first because operator[] on a mutable JSON object would insert a
    // null "format" into the caller's document.
    if (!document.contains("format") || document["format"] != 1) {
        problem = path + ": \"format\" must be 1";
        return false;
    }
    return true;
}

std::string AssetFile::ContentRoot(const std::string& resolvedPath, const std::string& authoredPath) {
    namespace fs = std::filesystem;
    // For "/data/meshes/a.json" authored as "meshes/a.json" the tail matches and "/data/" is left.
    // Absolute, "./" and "../" paths skip the match and take the engine's root, or "" without a
    // current engine.
    const bool relativeToFile = authoredPath.rfind("./", 0) == 0 || authoredPath.rfind("../", 0) == 0;
    if (!relativeToFile && !fs::path(authoredPath).is_absolute()) {
        const std::string authored = fs::path(authoredPath).lexically_normal().string();
        if (resolvedPath.size() > authored.size() &&
            resolvedPath.compare(resolvedPath.size() - authored.size(), authored.size(), authored) == 0)
            return fs::path(resolvedPath.substr(0, resolvedPath.size() - authored.size()))
                .lexically_normal()
                .string();
    }
    return Engine::HasCurrent() ? Engine::Current().options().contentRoot : std::string();
}

std::string AssetFile::JoinErrors(const LoadContext& ctx) {
    std::string joined;
    for (const std::string& e : ctx.errors()) joined += (joined.empty() ? "" : "; ") + e;
    return joined;
}

}  // namespace hw
