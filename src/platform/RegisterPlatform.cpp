#include "platform/RegisterPlatform.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camerarig/CameraRigTypes.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/KitTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"

namespace hw {

void RegisterPlatformTypes(TypeRegistry& registry) {
    static bool done = false;
    if (done) return;
    done = true;
    // Service folders in dependency order; the kit builds on all of them.
    RegisterEngineTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterCameraRigTypes(registry);
    RegisterAudioTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
    RegisterTweenTypes(registry);
    RegisterKitTypes(registry);
}

}  // namespace hw
