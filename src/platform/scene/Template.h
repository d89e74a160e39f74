#pragma once
#include <memory>
#include <string>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// A scene-object subtree kept as data (content/templates/*.json: {"format": 1, "root": {…}}).
/// Instantiating builds a fresh copy from the description.
class Template {
public:
    std::string path;  // the file it came from
    Json root;

    /// Reads and checks the file's outline; the objects are checked when instantiated.
    static std::shared_ptr<Template> LoadFile(const std::string& path, std::string& problem);
};

template <>
struct AssetLoader<Template> {
    static std::shared_ptr<Template> Load(const std::string& resolvedPath, const std::string&, std::string& problem) {
        return Template::LoadFile(resolvedPath, problem);
    }
};

}  // namespace hw
