#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/JsonText.h"

namespace hw {

class Object;

/// What a reference field names in a content file: an object by id (scene-local), optionally a child
/// path below it and a component type on the result. Clones also use "@slot.generation" handles.
struct ReferenceDescription {
    std::string scope;  // the id namespace where the reference was written ("" or "c1/")
    std::string object;
    std::string path;
    std::string component;
};

/// The state of reading one content file: where we are (for messages), the problems found, and the
/// reference fields to fill once every object of the file exists.
class LoadContext {
public:
    LoadContext(std::string file, std::string contentRoot);

    const std::string& file() const { return m_File; }
    /// The file that the values read next come from: a template's own content is reported against
    /// the template file, and its "./" asset paths are relative to it.
    void SetFile(std::string file) { m_File = std::move(file); }
    /// Directory of the file, for asset paths that start with "./".
    std::string fileDirectory() const;
    const std::string& contentRoot() const { return m_ContentRoot; }
    /// An asset path resolved against the content root (or the file's directory for "./" paths).
    std::string ResolveAssetPath(const std::string& path) const;

    void SetObjectPath(std::string path) { m_ObjectPath = std::move(path); }
    /// Ids inside a template instance are scoped by the instance: "c1/staff".
    const std::string& idNamespace() const { return m_IdNamespace; }
    void SetIdNamespace(std::string ns) { m_IdNamespace = std::move(ns); }
    const std::string& objectPath() const { return m_ObjectPath; }

    /// Records "file: object path: field: problem".
    void Error(const std::string& field, const std::string& problem);
    /// A problem that does not stop loading (a dangling reference): logged, loading goes on.
    void Warning(const std::string& field, const std::string& problem);
    const std::vector<std::string>& errors() const { return m_Errors; }
    bool failed() const { return !m_Errors.empty(); }

    /// Reference fields are filled after all objects exist. `assign` receives the target, or
    /// nullptr when the reference does not resolve (already reported).
    void DeferReference(ReferenceDescription reference, std::string field, std::function<void(Object*)> assign);
    /// Resolves every deferred reference with `resolve`, which returns nullptr for unknown ids.
    void ResolveReferences(const std::function<Object*(const ReferenceDescription&, std::string& problem)>& resolve);

private:
    struct Deferred {
        ReferenceDescription reference;
        std::string file;
        std::string objectPath;
        std::string field;
        std::function<void(Object*)> assign;
    };
    std::string m_File;
    std::string m_ContentRoot;
    std::string m_ObjectPath;
    std::string m_IdNamespace;
    std::vector<std::string> m_Errors;
    std::vector<Deferred> m_Deferred;
};

}  // namespace hw
