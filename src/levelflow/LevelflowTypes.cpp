/*
 * Registers three component types under their string names, each with `Component` as its base; the
 * names are spelled exactly like the classes.
 */
#include "levelflow/LevelflowTypes.h"

#include "levelflow/Activity.h"
#include "levelflow/ActivityManager.h"
#include "levelflow/UIManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterLevelflowTypes(TypeRegistry& registry) {
    registry.Register<UIManager, Component>("UIManager");
    registry.Register<Activity, Component>("Activity");
    registry.Register<ActivityManager, Component>("ActivityManager");
}

}  // namespace hw
