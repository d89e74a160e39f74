#pragma once

namespace hw {
class TypeRegistry;
/// Registers the procedural-sound components (`SimpleFXSynth`).
void RegisterSfxTypes(TypeRegistry& registry);
}  // namespace hw
