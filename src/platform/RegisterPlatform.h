#pragma once

namespace hw {
class TypeRegistry;
/// Registers every type of the engine layer, once per process (later calls do nothing).
void RegisterPlatformTypes(TypeRegistry& registry);
}  // namespace hw
