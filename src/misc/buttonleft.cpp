#include "misc/buttonleft.h"

#include "misc/AnimationNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void buttonleft::Describe(TypeBuilder<buttonleft>& type) {
    type.Field("anim", &buttonleft::anim).Field("AnimText", &buttonleft::AnimText);
}

void buttonleft::OnPointerUp() {
    if (!anim) {
        Log::Warning("buttonleft on " + sceneObject().path() + ": anim is not set");
        return;
    }
    const int value = Next(anim->GetInteger(AnimationNames::kParameter));
    anim->SetInteger(AnimationNames::kParameter, value);
    if (const std::string_view name = AnimationNames::Name(value); AnimText && !name.empty())
        AnimText->text = std::string(name);
}

}  // namespace hw
