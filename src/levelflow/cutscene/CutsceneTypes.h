#pragma once

namespace hw {

class TypeRegistry;

/// The cutscene manager, controller, events, the hero's handler and the game's thirteen track kinds.
void RegisterCutsceneTypes(TypeRegistry& registry);

}  // namespace hw
