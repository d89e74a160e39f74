#include "core/CoreTypes.h"

#include "core/DataManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Register<DataManager, Component>("DataManager");
}

}  // namespace hw
