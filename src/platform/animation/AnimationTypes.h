#pragma once

namespace hw {
class TypeRegistry;
/// Registers the animation components (the state machine).
void RegisterAnimationTypes(TypeRegistry& registry);
}  // namespace hw
