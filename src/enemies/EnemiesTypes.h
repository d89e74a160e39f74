/*
 * Declares the function that registers the enemy types, so callers need none of the enemy headers.
 */
#pragma once

namespace hw {

class TypeRegistry;
void RegisterEnemiesTypes(TypeRegistry& registry);

}  // namespace hw
