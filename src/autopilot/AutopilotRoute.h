#pragma once
#include <vector>

#include "autopilot/RouteStep.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneObject;

/// A level's route for the autopilot, kept beside the level as content (usually
/// `templates/levels/route_levelN.json`, one entry at the end of the activity's children). It does
/// nothing in play; `--autoplay` follows the route of the level that is active. The level is the
/// route object's parent: step targets are looked up below it, and points without a target are in
/// its space.
class AutopilotRoute final : public Component {
public:
    std::vector<RouteStep> steps;

    /// The object the route belongs to (its parent), or its own object at the root.
    SceneObject& level() const;
    /// The first object below the level matching `names` ('|'-separated alternatives, each a name
    /// or a '/' path below the level), active or not; nullptr when none does.
    SceneObject* FindInLevel(std::string_view names) const;

    static void Describe(TypeBuilder<AutopilotRoute>& type);
};

/// Registers the autopilot's content types.
void RegisterAutopilotTypes(TypeRegistry& registry);

}  // namespace hw
