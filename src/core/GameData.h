#pragma once
#include <cstdint>

#include "core/PlayerData.h"

namespace hw {

/// The saved progress record, the root of the save file. Its level counters and coins are its own:
/// nothing copies between it and the preference keys. The player part is held by value, so a record
/// always has one; a stream whose player part is null or of another class is not a record.
struct GameData {
    PlayerData m_PlayerData{0};
    std::int32_t CurrentLevel = 0;
    std::int32_t UnlockLevel = 0;

    /// Reflection for dumps; a template so that the record stays free of engine headers.
    template <class Builder>
    static void Describe(Builder& record) {
        record.Field("m_PlayerData", &GameData::m_PlayerData)
            .Field("CurrentLevel", &GameData::CurrentLevel)
            .Field("UnlockLevel", &GameData::UnlockLevel);
    }

    bool operator==(const GameData&) const = default;
};

}  // namespace hw
