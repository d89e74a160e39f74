/*
 * Plays conversations line by line, with typed text, a focus camera and a dialogue box. A
 * DialogueTrigger passes its record to StartDialogue, which copies the settings, queues pointers
 * to the lines and shows the first. DisplayNextSentence then advances one line per call and ends
 * the conversation when none is left, while Continue first completes a line that is still being
 * typed. Dialoging switches camera, focus and box together for both start and end. The record
 * stays with its owner, so Record() is asked whether it still exists before its end hook is
 * invoked.
 */
#include "levelflow/DialogueManager.h"

#include "camera/CameraManager.h"
#include "common/FocusHolds.h"
#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "levelflow/ActionTrigger.h"
#include "levelflow/DialogueTrigger.h"
#include "levelflow/HumanoidBehavior.h"
#include "levelflow/UIManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {
// Ending a conversation invokes its end hook, which may start the next one; a start that closes the
// running one stops after this many chained ends rather than loop.
constexpr int kMaxChainedEnds = 4;
// Starting capacities, not limits: longer conversations and lines still work but may allocate.
constexpr std::size_t kExpectedLines = 32;
constexpr std::size_t kExpectedLineLength = 256;

/// Bytes of the UTF-8 sequence that starts with `lead` (1 for stray continuation bytes).
std::size_t SequenceLength(unsigned char lead) {
    // Tested from the highest range down, since each lower test would also match the longer
    // sequences. A lead byte of 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

Ref<DialogueManager> DialogueManager::s_Instance;

Ref<DialogueManager> DialogueManager::Instance() {
    return FindSceneManager(s_Instance);
}

void DialogueManager::Describe(TypeBuilder<DialogueManager>& type) {
    type.Field("InitFromGameManager", &DialogueManager::InitFromGameManager)
        .Field("nameText", &DialogueManager::nameText)
        .Field("dialogueText", &DialogueManager::dialogueText)
        .Field("DialogueBoxAnimator", &DialogueManager::DialogueBoxAnimator);
    type.Op("Init", &DialogueManager::Init)
        .Op("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
        .Op("Continue", &DialogueManager::Continue)
        .Op("EndDialogue", &DialogueManager::EndDialogue)
        .Op("Dialoging", &DialogueManager::Dialoging);
    type.State("isDialoging", [](const DialogueManager& d) { return d.isDialoging; });
    type.State("typing", [](const DialogueManager& d) { return d.m_Typing; });
    type.State("linesLeft", [](const DialogueManager& d) { return d.linesLeft(); });
    type.State("speaker", [](const DialogueManager& d) {
        return d.m_Character ? d.m_Character->sceneObject().path() : std::string();
    });
}

void DialogueManager::OnCreate() {
    AllDialogues.reserve(kExpectedLines);
    ClaimSceneManager<&DialogueManager::Init>(*this, s_Instance, InitFromGameManager);
}

void DialogueManager::OnStart() {
    if (!InitFromGameManager) Init();
}

void DialogueManager::OnDeactivate() {
    // Routines stop with the object; a conversation cut off this way must not keep the focus.
    if (FocusHolds::holds(*this)) FocusHolds::Hold(*this, false);
}

void DialogueManager::Init() {
    AllDialogues.clear();
    m_Next = 0;
    UI = UIManager::Instance();
    if (dialogueText) dialogueText->text.reserve(kExpectedLineLength);
}

Dialogues* DialogueManager::Record() const {
    // m_RecordOwned remembers that an owner was given. Without it, an owner that has since been
    // destroyed would look the same as a record started without one.
    if (m_RecordOwned && !m_RecordOwner) return nullptr;
    return currentDialogue;
}

void DialogueManager::SetCameraBlend(const BlendDefinition& blend) const {
    const Ref<CameraManager> cameras = CameraManager::Instance();
    if (cameras && cameras->CameraBrain) cameras->CameraBrain->defaultBlend = blend;
}

void DialogueManager::StartDialogue(Dialogues& dialogues, const Component* owner) {
    // Both references are checked before anything changes, so a refused start leaves a running
    // conversation untouched.
    if (!dialogues.Focus) {
        Log::Error(kNoFocusMessage, owner);
        return;
    }
    if (!dialogues.Human) {
        Log::Error(kNoHumanMessage, owner);
        return;
    }
    // EndDialogue invokes the end hook, which may start another conversation, so isDialoging is
    // tested again after each round.
    for (int i = 0; isDialoging && i < kMaxChainedEnds; ++i) EndDialogue();
    if (isDialoging) {
        Log::Error("DialogueManager: conversations keep starting each other from their end hooks; "
                   "this one is not started");
        return;
    }
    // Blends, camera, field of view and character are copied, so EndDialogue can restore the scene
    // even when the record has gone.
    BlendModeStart = dialogues.BlendModeStart;
    BlendModeEnd = dialogues.BlendModeEnd;
    currentDialogue = &dialogues;
    // The owner is kept only to tell whether it still exists; the cast is there because the
    // reference holds a non-const component.
    m_RecordOwner = const_cast<Component*>(owner);
    m_RecordOwned = owner != nullptr;
    m_Character = dialogues.Human;
    Focus = dialogues.Focus;
    filedOfView = dialogues.FiledOfview;
    defaultState = dialogues.AtEndDefaultState;

    // Must come before DisplayNextSentence, which returns at once while isDialoging is false.
    Dialoging(true);
    if (nameText) nameText->text = m_Character->CharacterName;
    AllDialogues.clear();
    m_Next = 0;
    // The queue holds addresses of the record's own lines, so lines must not be added or removed
    // while the conversation runs.
    for (Dialogue& line : dialogues.dialogue) AllDialogues.push_back(&line);
    SetCameraBlend(BlendModeStart);
    DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
    if (!isDialoging) return;
    if (!Record()) {  // the record went with its owner: nothing of it may be touched any more
        EndDialogue();
        return;
    }
    // Reached on the call after the last line: with 3 lines, the fourth call ends the
    // conversation. The default state is set before EndDialogue because the end hook may start a
    // conversation with another character.
    if (m_Next >= AllDialogues.size()) {
        if (defaultState && m_Character) m_Character->SetDefaultState();
        EndDialogue();
        return;
    }
    // Stops the previous line's typing, which would otherwise keep writing into the same label.
    StopAllRoutines();
    // The index moves on before the action and hook run, so a hook that asks for the next sentence
    // gets the following line, not this one again.
    Dialogue& line = *AllDialogues[m_Next++];
    StartRoutine(TypeSentence(line.sentences));
    if (line.Actions) line.Actions->SetAction();
    // The line's own hook last: it may end or replace this conversation.
    line.TriggerEvents.Invoke();
}

void DialogueManager::Continue() {
    if (!isDialoging) return;
    if (m_Typing)
        ShowWholeLine();
    else
        DisplayNextSentence();
}

void DialogueManager::ShowWholeLine() {
    // The typing routine cannot clear m_Typing once it is stopped, so that is done here. The next
    // Continue then advances instead of completing the line again.
    StopAllRoutines();
    m_Typing = false;
    if (dialogueText && Record()) dialogueText->text.assign(m_Line);
}

void DialogueManager::EndDialogue() {
    if (!isDialoging) return;
    StopAllRoutines();
    m_Typing = false;
    SetCameraBlend(BlendModeEnd);
    // The conversation is closed before its end hook runs. The hook can therefore start a new one,
    // and an EndDialogue call from inside it returns at once.
    Dialoging(false);
    if (Dialogues* record = Record()) record->DialogueEndEvent.Invoke();
}

void DialogueManager::Dialoging(bool IsDialoging) {
    isDialoging = IsDialoging;
    if (Focus) {
        Focus->fieldOfView = filedOfView;
        Focus->sceneObject().SetActive(IsDialoging);
        // The camera gets its raised priority only while the conversation lasts and drops to 0
        // afterwards.
        Focus->priority = IsDialoging ? kFocusPriority : 0;
    }
    FocusHolds::Hold(*this, IsDialoging);  // through the HUD (UI): hero controls and on-screen controls
    if (DialogueBoxAnimator) DialogueBoxAnimator->SetBool(kOpenParameter, IsDialoging);
}

Routine DialogueManager::TypeSentence(std::string_view sentence) {
    m_Line = sentence;
    m_Typing = true;
    if (dialogueText) dialogueText->text.clear();
    std::size_t shown = 0;
    while (shown < sentence.size()) {
        // Advances by whole characters so the label does not show half of one. For "né" shown goes
        // from 0 to 1 to 3, because é takes two bytes; the minimum keeps a cut-off sequence at the
        // end within the text.
        shown = std::min(sentence.size(), shown + SequenceLength(static_cast<unsigned char>(sentence[shown])));
        if (!Record()) break;
        if (dialogueText) dialogueText->text.assign(sentence.substr(0, shown));
        if (shown == sentence.size()) break;  // fully shown: continue goes on from this frame
        // One character appears per frame, so typing speed follows the frame rate. A line of 3
        // characters is complete after two waits.
        co_await NextFrame();
    }
    m_Typing = false;
}

// DialogueTrigger ---------------------------------------------------------------------------------

void DialogueTrigger::Describe(TypeBuilder<DialogueTrigger>& type) {
    type.Field("dialogues", &DialogueTrigger::dialogues);
    type.Op("TriggerDialogue", &DialogueTrigger::TriggerDialogue).Op("StopDialogue", &DialogueTrigger::StopDialogue);
}

void DialogueTrigger::OnStart() {
    // Keeps the focus camera off until a conversation switches it on through Dialoging.
    if (dialogues.Focus) dialogues.Focus->sceneObject().SetActive(false);
}

void DialogueTrigger::TriggerDialogue() {
    // The record is a member of this trigger, so the trigger passes itself as the owner and the
    // manager can tell when the record is gone.
    if (const Ref<DialogueManager> manager = DialogueManager::Instance())
        manager->StartDialogue(dialogues, this);
    else
        Log::Warning("DialogueTrigger on " + sceneObject().path() + ": the scene has no DialogueManager");
}

void DialogueTrigger::StopDialogue() {
    // Ends whatever conversation the manager is running, including one started by another trigger.
    if (const Ref<DialogueManager> manager = DialogueManager::Instance()) manager->EndDialogue();
}

}  // namespace hw
