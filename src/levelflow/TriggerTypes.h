#pragma once

namespace hw {

class TypeRegistry;

/// The level flow's character actions, relays, command registry and dialogue.
void RegisterTriggerTypes(TypeRegistry& registry);

}  // namespace hw
