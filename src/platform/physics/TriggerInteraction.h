#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// Whether a query reports trigger colliders: as the world's `queriesHitTriggers` says, never, or always.
enum class TriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

HW_ENUM_NAMES(TriggerInteraction, {"UseGlobal", TriggerInteraction::UseGlobal},
              {"Ignore", TriggerInteraction::Ignore}, {"Collide", TriggerInteraction::Collide});

}  // namespace hw
