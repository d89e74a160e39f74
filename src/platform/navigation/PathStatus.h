#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// How far the path to an agent's destination goes: all the way, to the reachable point nearest the
/// destination, or nowhere (the agent is off the mesh, or there is no mesh).
enum class PathStatus : std::uint8_t { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

HW_ENUM_NAMES(PathStatus, {"PathComplete", PathStatus::PathComplete}, {"PathPartial", PathStatus::PathPartial},
              {"PathInvalid", PathStatus::PathInvalid});

}  // namespace hw
