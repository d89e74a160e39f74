/*
 * Plays named events that switch scene objects and restart their particles. OnStart links the
 * state machine's behaviours to this component and builds the hash lookup that PlayEvent reads, so
 * events can be found only after it has run.
 */
#include "enemies/EffectEvents.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/EffectStateBehaviour.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

void EffectEvents::Describe(TypeBuilder<EffectEvents>& type) {
    type.Field("events", &EffectEvents::events);
    type.Op("PlayEvent", &EffectEvents::PlayEvent);
}

void EffectEvents::OnStart() {
    StateMachine* machine = GetComponent<StateMachine>();
    if (!machine) {
        Log::Error("EffectEvents requires an animator!", this);
        return;
    }
    m_Animator = Ref<StateMachine>(machine);
    machine->LinkBehaviours<EffectStateBehaviour>(*this);
    m_EventLookup.clear();
    for (EventData& e : events) {
        // The lookup points into `events`, so that vector must not be resized afterwards. If two
        // events share a name, the later one wins.
        m_EventLookup[StateMachine::Hash(e.eventName)] = &e;
        for (EventTarget& t : e.targets) {
            SceneObject* object = t.sceneObject.get();
            // A target inactive at this moment gets no effect; PlayEvent will still switch it, but
            // restarts no particles.
            ParticleEffect* found =
                object && object->activeInHierarchy() ? object->GetComponentInChildren<ParticleEffect>() : nullptr;
            t.particlesystem = Ref<ParticleEffect>(found);
        }
    }
}

void EffectEvents::PlayEvent(const std::string& eventName, bool inverted) {
    auto it = m_EventLookup.find(StateMachine::Hash(eventName));
    if (it == m_EventLookup.end()) {
        Log::Error("Couldn't find event " + eventName + " in this EffectEvents", this);
        return;
    }
    for (EventTarget& t : it->second->targets) {
        // Inversion flips the stored state: true with inverted gives false, and false with
        // inverted gives true.
        const bool active = t.state != inverted;
        SceneObject* object = t.sceneObject.get();
        if (!object) continue;
        object->SetActive(active);
        if (!active) continue;
        if (ParticleEffect* effect = t.particlesystem.get()) {
            // Rewound before playing, so an effect already under way starts over.
            effect->Rewind();
            effect->Play(true);
        }
    }
}

}  // namespace hw
