/*
 * Registers the cutscene components by name, then has the control and picture tracks register
 * their kinds.
 */
#include "levelflow/cutscene/CutsceneTypes.h"

#include "levelflow/cutscene/ControlTracks.h"
#include "levelflow/cutscene/PictureTracks.h"
#include "levelflow/cutscene/TimelineController.h"
#include "levelflow/cutscene/TimelineEvents.h"
#include "levelflow/cutscene/TimelineHandler.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCutsceneTypes(TypeRegistry& registry) {
    registry.Register<TimelineManager, Component>("TimelineManager");
    registry.Register<TimelineController, Component>("TimelineController");
    registry.Register<TimelineEvents, Component>("TimelineEvents");
    registry.Register<TimelineHandler, Component>("TimelineHandler");
    // These two take no registry because track kinds go to TrackKinds, which is separate from the
    // component types above.
    RegisterControlTracks();
    RegisterPictureTracks();
}

}  // namespace hw
