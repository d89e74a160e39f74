/*
 * Sets the shared animation parameter on release and keeps the caption's weight in step with it.
 */
#include "misc/PlayAnimCode.h"

#include "misc/AnimationNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void PlayAnimCode::Describe(TypeBuilder<PlayAnimCode>& type) {
    type.Field("anim", &PlayAnimCode::anim)
        .Field("AnimText", &PlayAnimCode::AnimText)
        .Field("AnimCode", &PlayAnimCode::AnimCode);
    type.Op("OnUpdate", &PlayAnimCode::OnUpdate);
}

void PlayAnimCode::OnPointerUp() {
    if (!anim) {
        Log::Warning("PlayAnimCode on " + sceneObject().path() + ": anim is not set");
        return;
    }
    anim->SetInteger(AnimationNames::kParameter, AnimCode);
    if (AnimText) AnimText->fontStyle = FontStyle::Bold;
}

// Each button compares the parameter with its own code, so choosing 5 turns the caption of button
// 3 back to normal without the buttons knowing each other.
void PlayAnimCode::OnUpdate() {
    if (anim && AnimText && anim->GetInteger(AnimationNames::kParameter) != AnimCode)
        AnimText->fontStyle = FontStyle::Normal;
}

}  // namespace hw
