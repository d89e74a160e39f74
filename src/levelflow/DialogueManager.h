#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "levelflow/Dialogues.h"
#include "platform/camerarig/BlendDefinition.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class HumanoidBehavior;
class StateMachine;
class TextLabel;
class UIManager;
class VirtualCamera;

/// Runs the scene's conversations, one at a time: while one runs its camera frames the scene (priority
/// 20), the child's attention is held (hero controls off, on-screen controls faded), and the dialogue
/// box is open ("IsOpen"), showing the speaker's name and the line being typed one character per frame.
/// One per gameplay scene; initialised through the hub's init list.
///
/// A conversation's record must outlive it; a record owned by a component (`DialogueTrigger`) may
/// die mid-way, which ends the conversation quietly.
class DialogueManager final : public Component {
public:
    static constexpr int kFocusPriority = 20;
    static constexpr std::string_view kOpenParameter = "IsOpen";
    static constexpr const char* kNoFocusMessage = "There is No Focus For Dialogue";
    static constexpr const char* kNoHumanMessage = "There is No Human For Dialogue";

    static Ref<DialogueManager> Instance();

    bool InitFromGameManager = true;
    Ref<TextLabel> nameText;
    Ref<TextLabel> dialogueText;
    Ref<StateMachine> DialogueBoxAnimator;

    void Init();
    /// Starts `dialogues`, first closing a running conversation as if it had ended (its camera
    /// lowered, its end hook invoked). Refused with a log line, changing nothing, without a Focus
    /// camera or a speaker. `owner` is the component holding the record, if any.
    void StartDialogue(Dialogues& dialogues, const Component* owner = nullptr);
    /// The next line (replacing one being typed), or the end of the conversation after the last.
    /// Nothing while no conversation runs.
    void DisplayNextSentence();
    /// The dialogue box's continue button: completes the line being typed at once, or goes on to the
    /// next line when it is fully shown.
    void Continue();
    /// Ends the running conversation at once (its remaining lines are dropped by the next start);
    /// nothing while none runs.
    void EndDialogue();
    void Dialoging(bool IsDialoging);
    /// The typing routine: one character (a whole UTF-8 sequence) per rendered frame.
    Routine TypeSentence(std::string_view sentence);

    bool isDialogingNow() const { return isDialoging; }
    bool typing() const { return m_Typing; }
    std::size_t linesLeft() const { return AllDialogues.size() - m_Next; }

    static void Describe(TypeBuilder<DialogueManager>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnDeactivate() override;

private:
    /// The running record, or nullptr when it is gone with its owner.
    Dialogues* Record() const;
    void ShowWholeLine();
    void SetCameraBlend(const BlendDefinition& blend) const;

    std::vector<Dialogue*> AllDialogues;  // the running conversation's lines; m_Next is the head
    std::size_t m_Next = 0;
    bool isDialoging = false;
    Ref<VirtualCamera> Focus;
    Ref<UIManager> UI;
    float filedOfView = 22.0f;
    bool defaultState = true;
    Ref<HumanoidBehavior> m_Character;
    Dialogues* currentDialogue = nullptr;
    Ref<Component> m_RecordOwner;
    bool m_RecordOwned = false;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;
    std::string_view m_Line;  // the line being typed, inside the running record
    bool m_Typing = false;
    static Ref<DialogueManager> s_Instance;
};

}  // namespace hw
