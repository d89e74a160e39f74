/*
 * Resolves textual names to scene objects within the level around a route, and registers the route
 * component with its steps. A lookup starts at the route object's parent, splits the text into
 * alternatives and tries them left to right, by path or by name. Nothing is cached, so each call
 * walks the hierarchy again.
 */
#include "autopilot/AutopilotRoute.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace hw {
namespace {

SceneObject* FindPath(Transform& from, std::string_view path) {
    Transform* at = &from;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        // Takes the first direct child that matches and never backtracks, so a later sibling with
        // the same name is not tried.
        for (int i = 0; i < at->childCount() && !next; ++i)
            if (at->GetChild(i)->sceneObject().name() == part) next = at->GetChild(i);
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return &at->sceneObject();
}

/// Depth first, in order; the first object called `name`.
SceneObject* FindByName(Transform& from, std::string_view name) {
    for (int i = 0; i < from.childCount(); ++i) {
        Transform& child = *from.GetChild(i);
        if (child.sceneObject().name() == name) return &child.sceneObject();
        if (SceneObject* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject& AutopilotRoute::level() const {
    Transform* parent = sceneObject().transform().parent();
    // A route on a parentless object searches its own children.
    return parent ? parent->sceneObject() : sceneObject();
}

SceneObject* AutopilotRoute::FindInLevel(std::string_view names) const {
    Transform& root = level().transform();
    while (!names.empty()) {
        const std::size_t bar = names.find('|');
        const std::string_view name = names.substr(0, bar);
        // A slash anchors the name at the level root: "Bell_1/Awake|Crate" needs Bell_1 directly
        // under it, while Crate may sit at any depth.
        SceneObject* found = name.find('/') != std::string_view::npos ? FindPath(root, name) : FindByName(root, name);
        if (found) return found;
        names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
    return nullptr;
}

void AutopilotRoute::Describe(TypeBuilder<AutopilotRoute>& type) {
    type.Field("steps", &AutopilotRoute::steps);
}

void RegisterAutopilotTypes(TypeRegistry& registry) {
    registry.Register<AutopilotRoute, Component>("AutopilotRoute");
}

}  // namespace hw
