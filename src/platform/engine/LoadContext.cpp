#include "platform/engine/LoadContext.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace hw {

LoadContext::LoadContext(std::string file, std::string contentRoot)
    : m_File(std::move(file)), m_ContentRoot(std::move(contentRoot)) {}

std::string LoadContext::fileDirectory() const {
    return std::filesystem::path(m_File).parent_path().string();
}

std::string LoadContext::ResolveAssetPath(const std::string& path) const {
    namespace fs = std::filesystem;
    if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0)
        return (fs::path(fileDirectory()) / path).lexically_normal().string();
    if (fs::path(path).is_absolute()) return path;
    return (fs::path(m_ContentRoot) / path).lexically_normal().string();
}

namespace {

/// Names, keys and values quoted from a file may hold line breaks and other control characters; a
/// problem is one line whatever the file holds, so they are written as JSON escapes.
std::string OneLine(std::string line) {
    if (std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return line;
    return JsonText::EscapeControls(line);
}

}  // namespace

void LoadContext::Error(const std::string& field, const std::string& problem) {
    std::string line = m_File + ": " + (m_ObjectPath.empty() ? "(file)" : m_ObjectPath) + ": ";
    if (!field.empty()) line += field + ": ";
    line += problem;
    m_Errors.push_back(OneLine(std::move(line)));
}

void LoadContext::Warning(const std::string& field, const std::string& problem) {
    std::string line = m_File + ": " + (m_ObjectPath.empty() ? "(file)" : m_ObjectPath) + ": ";
    if (!field.empty()) line += field + ": ";
    Log::Error(OneLine(line + problem));
}

void LoadContext::DeferReference(ReferenceDescription reference, std::string field, std::function<void(Object*)> assign) {
    m_Deferred.push_back({std::move(reference), m_File, m_ObjectPath, std::move(field), std::move(assign)});
}

void LoadContext::ResolveReferences(
    const std::function<Object*(const ReferenceDescription&, std::string& problem)>& resolve) {
    const std::string savedFile = m_File;
    const std::string savedPath = m_ObjectPath;
    // Assigning a reference can defer more (the arguments of an event hook's call are bound once
    // its target is known), so resolve until nothing is left.
    while (!m_Deferred.empty()) {
        std::vector<Deferred> deferred = std::move(m_Deferred);
        m_Deferred.clear();
        for (Deferred& d : deferred) {
            std::string problem;
            Object* target = resolve(d.reference, problem);
            m_File = d.file;
            m_ObjectPath = d.objectPath;
            if (!target)
                Warning(d.field, problem.empty()
                                     ? "reference to " + JsonText::Quote(d.reference.object) + " does not resolve"
                                     : problem);
            d.assign(target);
        }
    }
    m_File = savedFile;
    m_ObjectPath = savedPath;
}

}  // namespace hw
