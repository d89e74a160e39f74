/*
 * Registers StateMachine with Component as its base, under the name "StateMachine".
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Register<StateMachine, Component>("StateMachine");
}

}  // namespace hw
