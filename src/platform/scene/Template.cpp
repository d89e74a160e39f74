#include "platform/scene/Template.h"

#include <fstream>

namespace hw {

std::shared_ptr<Template> Template::LoadFile(const std::string& path, std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "cannot open template \"" + path + "\"";
        return nullptr;
    }
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        problem = "template \"" + path + "\" is not valid JSON";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        problem = "template \"" + path + "\" needs {\"format\": 1, \"root\": {…}}";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->root = std::move(j["root"]);
    return t;
}

}  // namespace hw
