/*
 * Makes the two navigation components known to the type registry by name, each registered with
 * Component as its base.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/navigation/NavigationMesh.h"
#include "platform/navigation/PathAgent.h"

namespace hw {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<NavigationMesh, Component>("NavigationMesh");
    registry.Register<PathAgent, Component>("PathAgent");
}

}  // namespace hw
