#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/LoadContext.h"
#include "platform/math/Math.h"

namespace hw {

class Engine;
class Scene;
class SceneObject;
class Transform;

/// Builds scene objects from their content description (a scene file's "objects", a template's
/// "root", or a live subtree written out for cloning). Objects are built unborn; the caller resolves
/// references (`Finish`) and then lets them go live.
class SceneBuilder {
public:
    /// Objects below objects, counting a root as 1, through templates too. Deeper content is refused:
    /// building, activating and writing out a hierarchy recurse once per level.
    static constexpr int kMaxObjectDepth = 100;

    SceneBuilder(Engine& engine, LoadContext& ctx) : m_Engine(engine), m_Ctx(ctx) {}

    /// Builds one object description (and its children) under `parent`, or as a root of `scene`.
    SceneObject* Build(const Json& desc, Transform* parent, Scene* scene, const std::string& parentPath);
    /// Resolves every reference of what was built. Call once after the last Build.
    void Finish();
    const std::vector<SceneObject*>& roots() const { return m_Roots; }

    /// Writes a live subtree as a description that Build turns into a copy: references inside the
    /// subtree point at the copy, references outside at the same objects as the original's.
    static Json Describe(const SceneObject& root);

private:
    SceneObject* BuildObject(const Json& desc, Transform* parent, Scene* scene, const std::string& parentPath,
                             int templateDepth, int depth);
    bool ApplyOverrides(Json& root, const Json& overrides);
    /// An override of an object key of the copy (`[child/path/]Object.position`, …): checks the value
    /// and writes it into `target`'s description.
    bool ReadObjectOverride(Json& target, const std::string& key, const Json& value, const std::string& at);
    void ReadComponent(SceneObject& object, const Json& desc, const std::string& at);

    /// A component field that an instance's "overrides" set: it is reported against the file that
    /// wrote the override, not the template's. `component` points into the instance's merged
    /// description, which outlives the entry.
    struct Overridden {
        const Json* component;
        std::string field;
        std::string file;
    };

    Engine& m_Engine;
    LoadContext& m_Ctx;
    std::unordered_map<std::string, SceneObject*> m_Ids;
    std::vector<SceneObject*> m_Roots;
    std::vector<Overridden> m_Overridden;
};

}  // namespace hw
