/*
 * Changes a Rotator's speed by a fixed amount on each pointer release.
 */
#include "misc/ChangeRotate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void ChangeRotate::Describe(TypeBuilder<ChangeRotate>& type) {
    type.Field("RotateObject", &ChangeRotate::RotateObject)
        .Field("RotationAdditive", &ChangeRotate::RotationAdditive)
        .Field("Substract", &ChangeRotate::Substract);
}

void ChangeRotate::OnPointerUp() {
    if (!RotateObject) {
        Log::Warning("ChangeRotate on " + sceneObject().path() + ": RotateObject is not set");
        return;
    }
    // The sum is not clamped: from 5, subtracting 10 gives -5, so repeated presses can take the
    // factor through zero.
    RotateObject->RotationFactor += Substract ? -RotationAdditive : RotationAdditive;
}

}  // namespace hw
