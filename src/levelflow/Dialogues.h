#pragma once
#include <vector>

#include "levelflow/Dialogue.h"
#include "levelflow/HumanoidBehavior.h"
#include "platform/camerarig/BlendDefinition.h"
#include "platform/engine/EventHook.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// One conversation, authored on a `DialogueTrigger`: the speaker, its lines in speaking order, the
/// camera that frames it (required) with its lens and blends, and the hook invoked when it ends.
struct Dialogues {
    Ref<HumanoidBehavior> Human;
    /// At the natural end, put the speaker back into its default action.
    bool AtEndDefaultState = true;
    std::vector<Dialogue> dialogue;
    EventHook DialogueEndEvent;
    Ref<VirtualCamera> Focus;
    /// Vertical field of view given to Focus, in degrees.
    float FiledOfview = 22.0f;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;

    static void Describe(RecordBuilder<Dialogues>& b) {
        b.Field("Human", &Dialogues::Human)
            .Field("AtEndDefaultState", &Dialogues::AtEndDefaultState)
            .Field("dialogue", &Dialogues::dialogue)
            .Field("DialogueEndEvent", &Dialogues::DialogueEndEvent)
            .Field("Focus", &Dialogues::Focus)
            .Field("FiledOfview", &Dialogues::FiledOfview)
            .Field("BlendModeStart", &Dialogues::BlendModeStart)
            .Field("BlendModeEnd", &Dialogues::BlendModeEnd);
    }
};

}  // namespace hw
