#include "platform/RegisterPlatform.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camerarig/CameraRigTypes.h"
#include "platform/droids/DroidTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/KitTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sequencer/SequencerTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"

namespace hw {
namespace {
template <class S>
void Install(Engine& engine) {
    engine.GetSystem<S>();
}
}  // namespace

void RegisterPlatformTypes(TypeRegistry& registry) {
    static bool done = false;
    if (done) return;
    done = true;
    // Every engine starts with these, in this order: the project settings read the preferences'
    // neighbours on disk only, the loader needs the settings' build list.
    Engine::SetStandardServices({&Install<InputSystem>, &Install<PreferenceStore>, &Install<ProjectSettings>,
                                 &Install<SceneLoader>});
    // Service folders in dependency order; the kit builds on all of them.
    RegisterEngineTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterCameraRigTypes(registry);
    RegisterAudioTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
    RegisterTweenTypes(registry);
    RegisterSequencerTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterKitTypes(registry);
    RegisterDroidTypes(registry);
}

}  // namespace hw
