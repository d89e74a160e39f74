#include "GameRegistration.h"

#include "core/CoreTypes.h"
#include "platform/RegisterPlatform.h"
#include "platform/engine/TypeRegistry.h"
#include "sfx/SfxTypes.h"

namespace hw {

void RegisterAllTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterPlatformTypes(registry);
    RegisterCoreTypes(registry);
    RegisterSfxTypes(registry);
}

}  // namespace hw
