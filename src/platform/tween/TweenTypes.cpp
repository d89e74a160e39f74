/*
 * Enters the player in the type registry by name, as a Component.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/tween/TweenPlayer.h"

namespace hw {

void RegisterTweenTypes(TypeRegistry& registry) {
    registry.Register<TweenPlayer, Component>("TweenPlayer");
}

}  // namespace hw
