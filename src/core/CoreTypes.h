#pragma once

namespace hw {
class TypeRegistry;
/// Registers the component types of the game core.
void RegisterCoreTypes(TypeRegistry& registry);
}  // namespace hw
