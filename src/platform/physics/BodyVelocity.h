#pragma once
#include "platform/math/Math.h"

namespace hw {

/// Anything that moves a character or a thing through the world and can say how fast it goes: a
/// rigid body (its simulated or kinematic velocity) and a character capsule (its last move over the
/// time it took). Code that watches a mover (a droid's sight leading its shots) asks this one
/// question instead of caring which of the two the mover is.
class BodyVelocity {
public:
    /// World units per second, world axes.
    virtual Vec3 bodyVelocity() const = 0;

protected:
    ~BodyVelocity() = default;
};

}  // namespace hw
