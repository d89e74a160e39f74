/*
 * Finds the droid's brain and answers the other lookups through it. The accessors for the player,
 * body, motor and weapon all go through `ai()`, so whichever is called first triggers the search,
 * and a missing brain becomes a null result.
 */
#include "enemies/AIBehaviour.h"

#include "platform/droids/DroidBrain.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace hw {

void AIBehaviour::Describe(TypeBuilder<AIBehaviour>& type) {
    type.Field("_ai", &AIBehaviour::_ai);
}

// A failed search is not remembered: the next call searches again, so a brain that appears later
// is still picked up. Only the log message is limited to one.
DroidBrain* AIBehaviour::ai() {
    if (DroidBrain* brain = _ai.get()) return brain;
    const Transform* parent = transform().parent();
    const SceneObject& searched = parent ? parent->sceneObject() : sceneObject();
    _ai = searched.GetComponentInChildren<DroidBrain>();
    if (!_ai && !m_Warned) {
        m_Warned = true;
        Log::Error("AIBehaviour " + type().name + " on " + sceneObject().path() +
                       ": no DroidBrain on its parent or the parent's active descendants",
                   this);
    }
    return _ai.get();
}

Transform* AIBehaviour::player() {
    DroidBrain* brain = ai();
    return brain ? brain->player() : nullptr;
}

Transform* AIBehaviour::character() {
    DroidBrain* brain = ai();
    return brain ? brain->Character() : nullptr;
}

MovementMotor* AIBehaviour::motor() {
    DroidBrain* brain = ai();
    return brain ? brain->Motor() : nullptr;
}

DroidWeapon* AIBehaviour::weapon() {
    DroidBrain* brain = ai();
    return brain ? brain->Weapon() : nullptr;
}

}  // namespace hw
