#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class RigidBody;

/// The base of a droid's motors: behaviours write where the droid should go and face, the motor
/// drives the droid's body there. `movementDirection` is a drive, not a speed: its length (at most 1
/// counts) scales the motor's full speed; `facingDirection` zero means "keep facing as now".
class MovementMotor : public Component {
public:
    Vec3 movementDirection{0.0f};
    Vec3 facingDirection{0.0f};
    /// The droid body's rigid body; found on this object or its parents when unset.
    Ref<RigidBody> rigidbody;

    /// The body, looked up on first use.
    RigidBody* body();

    static void Describe(TypeBuilder<MovementMotor>& type);
    void OnCreate() override;
};

}  // namespace hw
