#pragma once
#include "misc/AnimationNames.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace hw {

/// A showcase arrow button: releasing the pointer over it steps "AnimNum" up through 1 to 11: any value above
/// 10 becomes 1 (from below 0 the caption stays, having no name), then shows the new animation's name in
/// `AnimText`.
class buttonright final : public Component {
public:
    Ref<StateMachine> anim;
    Ref<TextLabel> AnimText;

    /// The value after `value`.
    static int Next(int value) { return value >= AnimationNames::kLast ? AnimationNames::kFirst : value + 1; }

    static void Describe(TypeBuilder<buttonright>& type);

    void OnPointerUp() override;
};

}  // namespace hw
