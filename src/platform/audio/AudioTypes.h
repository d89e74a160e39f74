#pragma once

namespace hw {
class TypeRegistry;
/// Registers AudioSource.
void RegisterAudioTypes(TypeRegistry& registry);
}  // namespace hw
