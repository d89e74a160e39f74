#pragma once
#include <nlohmann/json.hpp>

namespace hw {

class Engine;

/// The whole world as JSON: every scene object in scene order (path, id, active flags, world
/// position, Euler rotation in degrees, lossy scale, components with their fields and run-time
/// state), the frame, the time and the preference store.
nlohmann::json DumpState(Engine& engine);

}  // namespace hw
