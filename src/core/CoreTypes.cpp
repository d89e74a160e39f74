#include "core/CoreTypes.h"

#include "core/Fading.h"
#include "core/GameManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Register<GameManager, Component>("GameManager");
    registry.Register<Fading, Component>("Fading");
}

}  // namespace hw
