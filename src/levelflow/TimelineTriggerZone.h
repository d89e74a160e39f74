#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneObject;
class SequencePlayer;

enum class TriggerType { Once = 0, Everytime = 1 };
HW_ENUM_NAMES(TriggerType, {"Once", TriggerType::Once}, {"Everytime", TriggerType::Everytime});

/// A zone that starts a cutscene when `triggeringSceneObject` walks in. `OnDirectorFinish` follows
/// the player's real stop (its end, a skip's end, a stop), not the sequence's nominal length, so
/// skips, loops and slowed time cannot make it early or late; a player that never stops (wrap mode
/// Hold) never finishes. One finish per play, however often the zone is entered meanwhile.
class TimelineTriggerZone final : public Component {
public:
    Ref<SceneObject> triggeringSceneObject;
    Ref<SequencePlayer> director;
    TriggerType triggerType = TriggerType::Once;
    EventHook OnDirectorPlay;
    EventHook OnDirectorFinish;

    void FinishInvoke();

    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<TimelineTriggerZone>& type);

protected:
    bool m_AlreadyTriggered = false;

private:
    void Unlisten();
    Ref<SequencePlayer> m_Listening;
    std::uint64_t m_Listener = 0;
    bool m_Waiting = false;
};

}  // namespace hw
