#pragma once
#include "platform/animation/StateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace hw {

/// A showcase animation button: releasing the pointer over it plays animation `AnimCode` (the
/// "AnimNum" parameter) and shows its caption in bold; `OnUpdate` (run each frame) turns the
/// caption back to normal once another animation has been chosen.
class PlayAnimCode final : public Component {
public:
    Ref<StateMachine> anim;
    Ref<TextLabel> AnimText;
    int AnimCode = 0;

    void OnUpdate();

    static void Describe(TypeBuilder<PlayAnimCode>& type);

    void OnPointerUp() override;
    void OnFrame() override { OnUpdate(); }
};

}  // namespace hw
