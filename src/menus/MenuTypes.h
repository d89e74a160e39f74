#pragma once

namespace hw {

class TypeRegistry;

/// Registers the menus' components: splash, main menu, character and level selection.
void RegisterMenuTypes(TypeRegistry& registry);

}  // namespace hw
