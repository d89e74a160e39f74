#include "GameRegistration.h"

#include "core/CoreTypes.h"
#include "platform/RegisterPlatform.h"
#include "platform/engine/TypeRegistry.h"
#include "player/PlayerTypes.h"

namespace hw {

void RegisterAllTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterPlatformTypes(registry);
    RegisterCoreTypes(registry);
    RegisterPlayerTypes(registry);
}

}  // namespace hw
