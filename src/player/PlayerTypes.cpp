/*
 * Enters the three hero components in the registry passed in, each paired with Component and keyed
 * by its class name as a string.
 */
#include "player/PlayerTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "player/MeleeWeapon.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

namespace hw {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Register<PlayerInput, Component>("PlayerInput");
    registry.Register<MeleeWeapon, Component>("MeleeWeapon");
    registry.Register<PlayerController, Component>("PlayerController");
}

}  // namespace hw
