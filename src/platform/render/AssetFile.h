#pragma once
#include <string>

#include "platform/engine/LoadContext.h"

namespace hw {

/// Reading the JSON asset files of render and UI content (meshes, materials, sprites): the common
/// outline checks, and the context for assets that such a file names in turn.
class AssetFile {
public:
    /// Parses `path` and checks that it is an object with "format": 1. On failure `problem` names the
    /// file and what is wrong, and the result is false.
    static bool ReadJson(const std::string& path, Json& document, std::string& problem);
    /// The content root for assets named inside an asset file: derived from where the file was found
    /// (`resolvedPath` ends with `authoredPath` for a content-relative path), else the running
    /// engine's content root.
    static std::string ContentRoot(const std::string& resolvedPath, const std::string& authoredPath);
    /// The problems a nested read reported, joined for the outer asset's message ("" when none).
    static std::string JoinErrors(const LoadContext& ctx);
};

}  // namespace hw
