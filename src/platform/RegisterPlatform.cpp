#include "platform/RegisterPlatform.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"

namespace hw {

void RegisterPlatformTypes(TypeRegistry& registry) {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEngineTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterKitTypes(registry);
}

}  // namespace hw
