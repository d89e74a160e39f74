#pragma once

namespace hw {
class TypeRegistry;
/// Registers the components of the third-person kit (screen fader, damage receiver, …).
void RegisterKitTypes(TypeRegistry& registry);
}  // namespace hw
