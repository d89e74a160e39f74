/*
 * Declares the registration entry point; a forward declaration of TypeRegistry is enough.
 */
#pragma once

namespace hw {

class TypeRegistry;

void RegisterWorldbuildingTypes(TypeRegistry& registry);

}  // namespace hw
