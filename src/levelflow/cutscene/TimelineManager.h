#pragma once
#include <memory>
#include <vector>

#include "levelflow/cutscene/Cutscene.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Button;
class SequenceAsset;
class SequencePlayer;
class TimelineHandler;

/// The gameplay scene's cutscene manager: plays a level cutscene by index on its sequence player,
/// wires the skip button to the sequence it started, and forwards the cutscene state to the HUD (a
/// running cutscene holds the child's attention: controls off and faded). One per gameplay scene,
/// initialised through the hub's init list.
class TimelineManager final : public Component {
public:
    /// How far before the end a skip lands (the single-precision 0.1 widened, as authored).
    static constexpr float kSkipLead = 0.1f;

    static Ref<TimelineManager> Instance();

    bool InitFromGameManager = true;
    Ref<Button> SkipButton;
    Ref<SequencePlayer> sequencePlayer;
    std::vector<std::shared_ptr<SequenceAsset>> Custscens;
    Cutscene CurrentCutscene = Cutscene::Level1;

    void Init();
    void PlayFromTimelines(Cutscene cutscene);
    /// Plays `Custscens[index]`, the last one for an index past the end; an empty list plays nothing.
    void PlayFromTimelines(int index);
    void SkipCutscene();
    void SkipButtonHandler(bool skiable);
    /// Holds (true) or gives back the manager's own attention hold.
    void isTimeLine(bool status);
    /// The same for a cutscene object: each running cutscene holds for itself, so one ending never
    /// gives the controls back while another still runs.
    void isTimeLine(bool status, const Object& holder);

    const Ref<TimelineHandler>& player() const { return Player; }

    void OnCreate() override;
    void OnStart() override;
    static void Describe(TypeBuilder<TimelineManager>& type);

private:
    Ref<TimelineHandler> Player;
    static Ref<TimelineManager> s_Instance;
};

}  // namespace hw
