#pragma once

namespace hw {

class TypeRegistry;

/// Registers the activities and the HUD (the level's start, its outcome and the in-level display).
void RegisterLevelflowTypes(TypeRegistry& registry);

}  // namespace hw
