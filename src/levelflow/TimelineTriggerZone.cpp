#include "levelflow/TimelineTriggerZone.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/sequencer/SequencePlayer.h"

namespace hw {

void TimelineTriggerZone::Describe(TypeBuilder<TimelineTriggerZone>& type) {
    type.Field("triggeringSceneObject", &TimelineTriggerZone::triggeringSceneObject)
        .Field("director", &TimelineTriggerZone::director)
        .Field("triggerType", &TimelineTriggerZone::triggerType)
        .Field("OnDirectorPlay", &TimelineTriggerZone::OnDirectorPlay)
        .Field("OnDirectorFinish", &TimelineTriggerZone::OnDirectorFinish);
    type.Op("FinishInvoke", &TimelineTriggerZone::FinishInvoke);
    type.State("m_AlreadyTriggered", [](const TimelineTriggerZone& z) { return z.m_AlreadyTriggered; })
        .State("waitingForFinish", [](const TimelineTriggerZone& z) { return z.m_Waiting; });
}

void TimelineTriggerZone::OnTriggerEnter(Collider& other) {
    if (!triggeringSceneObject || &other.sceneObject() != triggeringSceneObject.get()) return;
    if (triggerType == TriggerType::Once && m_AlreadyTriggered) return;
    OnDirectorPlay.Invoke();
    m_AlreadyTriggered = true;
    if (!director) return;
    // One listener for the zone's life, on the player it names: the finish follows the real stop.
    if (m_Listening != director) {
        Unlisten();
        m_Listening = director;
        const Ref<TimelineTriggerZone> self(this);
        m_Listener = director->stopped.AddListener([self] {
            if (self && self->m_Waiting) self->FinishInvoke();
        });
    }
    const std::uint32_t stopsBefore = director->stopCount();
    director->Play();
    // A play that did not start (no sequence, player switched off) or ended inside Play has nothing
    // left to wait for.
    m_Waiting = director->hasGraph();
    if (!m_Waiting && director->stopCount() != stopsBefore) FinishInvoke();
}

void TimelineTriggerZone::FinishInvoke() {
    m_Waiting = false;
    OnDirectorFinish.Invoke();
}

void TimelineTriggerZone::Unlisten() {
    if (m_Listening) m_Listening->stopped.RemoveListener(static_cast<EventHook::ListenerId>(m_Listener));
    m_Listening = Ref<SequencePlayer>();
}

void TimelineTriggerZone::OnDestroy() {
    Unlisten();
}

}  // namespace hw
