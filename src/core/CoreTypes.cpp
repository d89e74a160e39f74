/*
 * Makes the progress holder, the scene hub and the fade known to the type registry as components
 * under string names.
 */
#include "core/CoreTypes.h"

#include "core/DataManager.h"
#include "core/Fading.h"
#include "core/GameManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Register<DataManager, Component>("DataManager");
    registry.Register<GameManager, Component>("GameManager");
    registry.Register<Fading, Component>("Fading");
}

}  // namespace hw
