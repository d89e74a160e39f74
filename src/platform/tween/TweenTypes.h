#pragma once

namespace hw {
class TypeRegistry;
/// Registers TweenPlayer.
void RegisterTweenTypes(TypeRegistry& registry);
}  // namespace hw
