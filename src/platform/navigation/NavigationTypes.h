/*
 * Declares the one call that registers the navigation components.
 */
#pragma once

namespace hw {

class TypeRegistry;
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace hw
