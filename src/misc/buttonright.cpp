#include "misc/buttonright.h"

#include "misc/AnimationNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void buttonright::Describe(TypeBuilder<buttonright>& type) {
    type.Field("anim", &buttonright::anim).Field("AnimText", &buttonright::AnimText);
}

void buttonright::OnPointerUp() {
    if (!anim) {
        Log::Warning("buttonright on " + sceneObject().path() + ": anim is not set");
        return;
    }
    const int value = Next(anim->GetInteger(AnimationNames::kParameter));
    anim->SetInteger(AnimationNames::kParameter, value);
    if (const std::string_view name = AnimationNames::Name(value); AnimText && !name.empty())
        AnimText->text = std::string(name);
}

}  // namespace hw
