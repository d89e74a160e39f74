/*
 * Copies objects by building them from a JSON description. The template overloads pass their
 * stored one; the live-object overloads first have `SceneBuilder::Describe` write one, so both
 * kinds share `BuildCopy`. That function builds between `BeginBuild` and `EndBuild`, then
 * attaches, places and finally activates the root.
 */
#include "platform/scene/Instantiate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {

SceneObject* BuildCopy(const Json& desc, const std::string& file, Transform* parent, const Vec3* position,
                       const Quat* rotation) {
    Engine& engine = Engine::Current();
    LoadContext ctx(file, engine.options().contentRoot);
    SceneBuilder builder(engine, ctx);
    engine.BeginBuild();
    // A child joins its parent's scene, which need not be the active one.
    Scene* scene = parent ? parent->sceneObject().scene() : engine.activeScene();
    SceneObject* root = builder.Build(desc, nullptr, scene, "");
    builder.Finish();
    engine.EndBuild();
    // A root can exist despite errors; it is destroyed, so callers get an error-free copy or
    // nullptr.
    if (!root || ctx.failed()) {
        for (const std::string& e : ctx.errors()) Log::Error(e);
        if (root) {
            engine.Destroy(*root);
        }
        return nullptr;
    }
    // Parent and pose are set before `GoLive`, so what runs there finds the copy in place.
    if (parent) root->transform().SetParent(parent, false);
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
    engine.GoLive(*root);
    return root;
}

}  // namespace

SceneObject* Instantiate(const Template& source, Transform* parent) {
    return BuildCopy(source.root, source.path, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent) {
    return BuildCopy(source.root, source.path, parent, &position, &rotation);
}

SceneObject* Instantiate(const SceneObject& source, Transform* parent) {
    return BuildCopy(SceneBuilder::Describe(source), source.name(), parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent) {
    return BuildCopy(SceneBuilder::Describe(source), source.name(), parent, &position, &rotation);
}

}  // namespace hw
