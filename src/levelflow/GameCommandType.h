#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// What a sender asks of an interactive object; handlers register under one of these.
enum class GameCommandType : std::uint8_t {
    None = 0,
    Activate = 1,
    Deactivate = 2,
    Open = 3,
    Close = 4,
    Spawn = 5,
    Destroy = 6,
    Start = 7,
    Stop = 8,
};
inline constexpr std::size_t kGameCommandTypeCount = 9;

HW_ENUM_NAMES(GameCommandType, {"None", GameCommandType::None}, {"Activate", GameCommandType::Activate},
              {"Deactivate", GameCommandType::Deactivate}, {"Open", GameCommandType::Open},
              {"Close", GameCommandType::Close}, {"Spawn", GameCommandType::Spawn},
              {"Destroy", GameCommandType::Destroy}, {"Start", GameCommandType::Start},
              {"Stop", GameCommandType::Stop});

}  // namespace hw
