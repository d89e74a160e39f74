/*
 * Drives a scene object's active flag from clip weights: Process remembers the object and its flag
 * on the first call that has a binding, and OnGraphStop uses them to put the flag back.
 */
#include "platform/sequencer/ActivationTrack.h"

#include "platform/engine/SceneObject.h"

namespace hw {

void ActivationMixer::OnGraphStart(MixerFrame&) {}

void ActivationMixer::Process(MixerFrame& frame, Object* binding) {
    auto* object = static_cast<SceneObject*>(binding);
    if (!object) return;
    // Must come before SetActive below, or the track's own change would be saved as the state to
    // restore.
    if (!m_Target) {
        m_Target = Ref<SceneObject>(object);
        m_WasActive = object->activeSelf();
    }
    bool active = false;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) active = active || frame.weight(i) > 0.0f;
    if (object->activeSelf() != active) object->SetActive(active);
}

void ActivationMixer::OnGraphStop(MixerFrame&) {
    if (m_Target && m_Target->activeSelf() != m_WasActive) m_Target->SetActive(m_WasActive);
    m_Target = Ref<SceneObject>();
}

void RegisterActivationTrack() {
    TrackKinds::Register(MakeTrackKind<ActivationBehaviour, ActivationMixer, SceneObject>(
        "Activation", ClipCaps::None, "scene object"));
}

}  // namespace hw
