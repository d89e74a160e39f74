/*
 * On pointer release, hands its own upward-counting Next to the shared AnimationNames::Step, with
 * the two configured references.
 */
#include "misc/buttonright.h"

#include "misc/AnimationNames.h"

namespace hw {

void buttonright::Describe(TypeBuilder<buttonright>& type) {
    type.Field("anim", &buttonright::anim).Field("AnimText", &buttonright::AnimText);
}

void buttonright::OnPointerUp() { AnimationNames::Step(*this, anim.get(), AnimText.get(), &Next); }

}  // namespace hw
