#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class DroidBrain;
class DroidWeapon;
class MovementMotor;
class Transform;

/// The common base of a droid's behaviours (its attack and return controllers): the droid brain
/// that enables them, and through it the player, the droid's body, its motor and its weapon. The
/// brain is found on first use among the behaviour's parent and the parent's active descendants
/// (the behaviour's own object when it has no parent), then kept. Every accessor is null when the
/// droid has no brain; that is logged once.
class AIBehaviour : public Component {
public:
    Ref<DroidBrain> _ai;

    DroidBrain* ai();
    /// The player transform known to the brain's sight.
    Transform* player();
    /// The droid body's transform.
    Transform* character();
    MovementMotor* motor();
    DroidWeapon* weapon();

    static void Describe(TypeBuilder<AIBehaviour>& type);

private:
    bool m_Warned = false;
};

}  // namespace hw
