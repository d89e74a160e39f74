#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace hw {

class Component;
class Engine;
class SceneObject;

/// A scene or template file opened for a content tool: its text parsed with key order kept, and the
/// objects it describes built (never live: no hook runs) and paired with their descriptions, so that
/// edits made to the built objects can be written back into the same document.
class SceneFile {
public:
    using OrderedJson = nlohmann::ordered_json;

    SceneFile(Engine& engine, std::string path);

    /// Reads and builds the file. False when it cannot be read or has load problems; `problems()`
    /// then holds one line per problem ("file: object path: field: problem").
    bool Open();
    /// Load problems and dangling references, in the order found.
    const std::vector<std::string>& problems() const { return m_Problems; }

    /// Runs the editor reset of every component authored in this file that has one (only those of
    /// the object at `objectPath`, when given) and writes what changed into the document. Returns
    /// the number of components reset; -1 when `objectPath` names no object (a problem is added).
    int Reset(const std::string& objectPath);
    /// Whether Reset changed the document.
    bool changed() const { return m_Changed; }
    /// Notes about components that were not reset (those built from a template file).
    const std::vector<std::string>& notes() const { return m_Notes; }
    /// Writes the document back to its file, crash-safely. False with a problem added on failure.
    bool Save();

    const OrderedJson& document() const { return m_Document; }

private:
    /// Records where `object` (and what it holds) is described; false when the two do not match.
    bool Pair(const OrderedJson::json_pointer& at, SceneObject& object);
    void MarkFromTemplate(SceneObject& object);
    SceneObject* FindByPath(const std::string& path) const;
    void CollectIds(const OrderedJson& node);
    /// Descriptions for objects the resets made, appended to their parents' "children".
    void DescribeNewObjects(SceneObject& object);
    /// The id the file knows `object` by ("" for none).
    std::string IdOf(const SceneObject& object) const;
    /// A reference to `target` as the file can name it: its id, else its nearest named ancestor and
    /// the child path, else a new id written into its description.
    nlohmann::json ReferenceTo(const SceneObject& target);
    std::string NewId(const SceneObject& object);
    /// Writes the fields of `c` whose values differ from `before` (all of them when it is empty).
    void WriteComponent(Component& c, const std::vector<std::string>& before);

    friend class FileReferences;
    Engine& m_Engine;
    std::string m_Path;
    std::string m_ContentRoot;
    OrderedJson m_Document;
    std::vector<SceneObject*> m_Roots;
    std::unordered_map<const SceneObject*, OrderedJson::json_pointer> m_Objects;
    std::unordered_map<const Component*, OrderedJson::json_pointer> m_Components;
    std::vector<Component*> m_ComponentOrder;  // authored components, in file order
    std::vector<Component*> m_FromTemplate;    // components built from template files
    std::vector<SceneObject*> m_TemplateObjects;
    std::vector<Component*> m_NewComponents;  // on objects the resets made
    std::unordered_map<const SceneObject*, std::string> m_NewIds;
    std::vector<std::string> m_Ids;
    std::vector<std::string> m_Problems;
    std::vector<std::string> m_Notes;
    bool m_Changed = false;
    bool m_IsTemplate = false;
};

}  // namespace hw
