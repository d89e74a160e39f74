#pragma once
#include "misc/AnimationNames.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace hw {

/// A showcase arrow button: releasing the pointer over it steps "AnimNum" down through 11 to 1: any value of
/// 1 or less becomes 11, then shows the new animation's name in `AnimText`.
class buttonleft final : public Component {
public:
    Ref<StateMachine> anim;
    Ref<TextLabel> AnimText;

    /// The value after `value`.
    static int Next(int value) { return value <= AnimationNames::kFirst ? AnimationNames::kLast : value - 1; }

    static void Describe(TypeBuilder<buttonleft>& type);

    void OnPointerUp() override;
};

}  // namespace hw
