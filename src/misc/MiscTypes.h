#pragma once

namespace hw {

class TypeRegistry;

/// The small scene behaviours and their state behaviour.
void RegisterMiscTypes(TypeRegistry& registry);

}  // namespace hw
