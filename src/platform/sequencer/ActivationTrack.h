#pragma once
#include "platform/engine/FieldTraits.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {

/// The activation track's clips carry no data: the bound object is active while a clip has weight
/// and inactive between clips. When the sequence stops the object gets back the active state it had
/// when the sequence started (a cutscene object authored inactive goes off again, which ends its
/// cutscene).
struct ActivationBehaviour final : ClipBehaviourOf<ActivationBehaviour> {
    static void Describe(RecordBuilder<ActivationBehaviour>&) {}
};

class ActivationMixer final : public TrackMixer {
public:
    void OnGraphStart(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;

private:
    Ref<SceneObject> m_Target;
    bool m_WasActive = false;
};

void RegisterActivationTrack();

}  // namespace hw
