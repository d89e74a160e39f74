#pragma once
#include "levelflow/Dialogues.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Holds one authored conversation and starts or stops it from scene hooks. Its camera is switched
/// off before the first frame, so it shows only while the conversation runs.
class DialogueTrigger final : public Component {
public:
    Dialogues dialogues;

    void TriggerDialogue();
    /// Ends the running conversation at once (whichever trigger started it).
    void StopDialogue();

    static void Describe(TypeBuilder<DialogueTrigger>& type);

    void OnStart() override;
};

}  // namespace hw
