#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/EffectEventPlayer.h"

namespace hw {

class ParticleEffect;
class SceneObject;
class StateMachine;

/// One object an effect event switches, and the active state it gives it.
struct EventTarget {
    Ref<SceneObject> sceneObject;
    bool state = true;
    /// Found before the first frame (the first effect on an active object of the target's hierarchy).
    Ref<ParticleEffect> particlesystem;

    static void Describe(RecordBuilder<EventTarget>& b) {
        b.Field("sceneObject", &EventTarget::sceneObject).Field("state", &EventTarget::state);
    }
};

struct EventData {
    std::string eventName;
    std::vector<EventTarget> targets;

    static void Describe(RecordBuilder<EventData>& b) {
        b.Field("eventName", &EventData::eventName).Field("targets", &EventData::targets);
    }
};

/// A character's named effect events (objects switched on or off, their particles restarted),
/// played by the effect state behaviours of its state machine.
class EffectEvents final : public Component, public EffectEventPlayer {
public:
    std::vector<EventData> events;

    void PlayEvent(const std::string& eventName, bool inverted) override;

    static void Describe(TypeBuilder<EffectEvents>& type);

    void OnStart() override;

private:
    std::unordered_map<int, EventData*> m_EventLookup;
    Ref<StateMachine> m_Animator;
};

}  // namespace hw
