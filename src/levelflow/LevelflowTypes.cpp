#include "levelflow/LevelflowTypes.h"

#include "levelflow/UIManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterLevelflowTypes(TypeRegistry& registry) {
    registry.Register<UIManager, Component>("UIManager");
}

}  // namespace hw
