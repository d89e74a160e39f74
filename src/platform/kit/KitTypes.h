#pragma once

namespace hw {
class TypeRegistry;
/// Registers the components of the third-person kit (screen fader, …).
void RegisterKitTypes(TypeRegistry& registry);
}  // namespace hw
