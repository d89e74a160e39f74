#pragma once
#include <memory>

#include "levelflow/cutscene/Cutscene.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Button;
class SequenceAsset;
class SequencePlayer;

/// A scene-authored start point for a cutscene: a level cutscene through the manager, or a sequence
/// of its own on a given player with its own skip button.
class TimelineController final : public Component {
public:
    static constexpr float kSkipLead = 0.2f;

    hw::Cutscene Cutscene = hw::Cutscene::Level1;
    std::shared_ptr<SequenceAsset> OverideThisTimeline;
    Ref<Button> SkipButton;

    void Play();
    void PlayThisTimeline(SequencePlayer* player);
    void SkipCutscene();

    const Ref<SequencePlayer>& player() const { return sequencePlayer; }
    static void Describe(TypeBuilder<TimelineController>& type);

private:
    Ref<SequencePlayer> sequencePlayer;
};

}  // namespace hw
