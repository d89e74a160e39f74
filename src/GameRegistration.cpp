#include "GameRegistration.h"

#include "platform/RegisterPlatform.h"
#include "platform/engine/TypeRegistry.h"
#include "sfx/SfxTypes.h"

namespace hw {

void RegisterAllTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterPlatformTypes(registry);
    RegisterSfxTypes(registry);
}

}  // namespace hw
