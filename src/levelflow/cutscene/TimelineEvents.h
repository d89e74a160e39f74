#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Sits on a cutscene's scene object (switched by the sequence's activation track): its activation
/// announces the cutscene's start (skip button shown when `SkipAble`, attention held) and its
/// deactivation the end. The hold is this object's own and is given back even when the scene's
/// managers are already gone (an unload).
class TimelineEvents final : public Component {
public:
    bool SkipAble = false;
    EventHook OnTimelineStart;
    EventHook OnTimelineEnd;

    void OnActivate() override;
    void OnDeactivate() override;
    static void Describe(TypeBuilder<TimelineEvents>& type);
};

}  // namespace hw
