/*
 * Advances the shared animation parameter through a caller-supplied function and updates the
 * caption to match.
 */
#include "misc/AnimationNames.h"

#include <string>

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace hw {

void AnimationNames::Step(const Component& button, StateMachine* anim, TextLabel* label, int (*next)(int)) {
    if (!anim) {
        Log::Warning(button.type().name + " on " + button.sceneObject().path() + ": anim is not set");
        return;
    }
    const int value = next(anim->GetInteger(kParameter));
    anim->SetInteger(kParameter, value);
    // The parameter is set even when the value has no name. A `next` result of 4 shows "Get Damage
    // 2"; 12 leaves the caption alone.
    if (const std::string_view name = Name(value); label && !name.empty()) label->text = std::string(name);
}

}  // namespace hw
