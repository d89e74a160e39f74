/*
 * On pointer release, hands its own downward-counting Next to the shared AnimationNames::Step,
 * with the two configured references.
 */
#include "misc/buttonleft.h"

#include "misc/AnimationNames.h"

namespace hw {

void buttonleft::Describe(TypeBuilder<buttonleft>& type) {
    type.Field("anim", &buttonleft::anim).Field("AnimText", &buttonleft::AnimText);
}

void buttonleft::OnPointerUp() { AnimationNames::Step(*this, anim.get(), AnimText.get(), &Next); }

}  // namespace hw
