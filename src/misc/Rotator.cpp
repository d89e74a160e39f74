/*
 * Spins the object at a rate independent of frame rate: a factor of 90 and a 0.02 s frame turn it
 * 1.8 degrees.
 */
#include "misc/Rotator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace hw {

void Rotator::Describe(TypeBuilder<Rotator>& type) {
    type.Field("RotationFactor", &Rotator::RotationFactor);
}

void Rotator::OnFrame() {
    if (RotationFactor != 0.0f)
        transform().Rotate(Vec3Up(), RotationFactor * Time::deltaTime(), Space::World);
}

}  // namespace hw
