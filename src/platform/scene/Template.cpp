/*
 * Reads a template file and keeps its root object as unparsed JSON; an unreadable file or a wrong
 * outline gives nullptr with the reason in `problem`.
 */
#include "platform/scene/Template.h"

#include "platform/engine/JsonText.h"

namespace hw {

std::shared_ptr<Template> Template::LoadFile(const std::string& path, std::string& problem) {
    Json j;
    if (!JsonText::ReadFile(path, j, problem)) return nullptr;
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        problem = path + ": a template needs {\"format\": 1, \"root\": {…}}";
        return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->root = std::move(j["root"]);
    return t;
}

}  // namespace hw
