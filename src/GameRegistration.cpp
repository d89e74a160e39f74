/*
 * Fills the process-wide type registry by passing one reference to each area's registration
 * function, the platform's first and the game's after it. A new area is covered only once its
 * function is called here.
 */
#include "GameRegistration.h"

#include "ads/AdsTypes.h"
#include "autopilot/AutopilotRoute.h"
#include "camera/CameraTypes.h"
#include "core/CoreTypes.h"
#include "enemies/EnemiesTypes.h"
#include "levelflow/LevelflowTypes.h"
#include "levelflow/TriggerTypes.h"
#include "levelflow/cutscene/CutsceneTypes.h"
#include "misc/MiscTypes.h"
#include "menus/MenuTypes.h"
#include "platform/RegisterPlatform.h"
#include "platform/engine/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "sfx/SfxTypes.h"
#include "worldbuilding/WorldbuildingTypes.h"

namespace hw {

// Holds no guard against a second call, so the caller keeps it to one, as the fuzz targets do with
// a static initialiser.
void RegisterAllTypes() {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterPlatformTypes(registry);
    RegisterCoreTypes(registry);
    // Also registers the platform's DialogPrompt, which the adverts show.
    RegisterAdsTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterCameraTypes(registry);
    RegisterLevelflowTypes(registry);
    RegisterTriggerTypes(registry);
    RegisterCutsceneTypes(registry);
    RegisterSfxTypes(registry);
    RegisterEnemiesTypes(registry);
    RegisterWorldbuildingTypes(registry);
    RegisterMiscTypes(registry);
    RegisterMenuTypes(registry);
    RegisterAutopilotTypes(registry);
}

}  // namespace hw
