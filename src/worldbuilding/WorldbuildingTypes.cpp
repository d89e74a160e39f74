/*
 * Registers the two world-building components with the type registry under their type names, each
 * with Component as its base.
 */
#include "worldbuilding/WorldbuildingTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "worldbuilding/MegaSmartObject.h"
#include "worldbuilding/SmartObject.h"

namespace hw {

void RegisterWorldbuildingTypes(TypeRegistry& registry) {
    registry.Register<SmartObject, Component>("SmartObject");
    registry.Register<MegaSmartObject, Component>("MegaSmartObject");
}

}  // namespace hw
