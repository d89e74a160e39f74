#pragma once

namespace hw {
class TypeRegistry;
/// Registers the component types of the hero.
void RegisterPlayerTypes(TypeRegistry& registry);
}  // namespace hw
