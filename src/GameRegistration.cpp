#include "GameRegistration.h"

#include "platform/RegisterPlatform.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterAllTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterPlatformTypes(registry);
}

}  // namespace hw
