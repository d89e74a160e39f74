#pragma once

namespace hw {
/// Registers every component type of the engine layer and of the game, once per process.
void RegisterAllTypes();
}  // namespace hw
