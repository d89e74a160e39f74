#pragma once

namespace hw {
class TypeRegistry;
/// Registers the engine's own types: Component (the base of all), Transform and SceneObject.
void RegisterEngineTypes(TypeRegistry& registry);
}  // namespace hw
