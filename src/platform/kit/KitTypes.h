#pragma once

namespace hw {
class TypeRegistry;
/// Registers the components and state behaviours of the third-person kit (screen fader, damage
/// receiver, spawn effect, weapon trail, random audio player, checkpoint and death volumes, …).
void RegisterKitTypes(TypeRegistry& registry);
}  // namespace hw
