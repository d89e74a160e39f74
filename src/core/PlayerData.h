#pragma once
#include <cstdint>

namespace hw {

/// The player's part of the saved progress record.
struct PlayerData {
    explicit PlayerData(std::int32_t Coins = 0) : PlayerCoins(Coins) {}

    std::int32_t PlayerCoins;

    /// Reflection for dumps; a template so that the record stays free of engine headers.
    template <class Builder>
    static void Describe(Builder& record) {
        record.Field("PlayerCoins", &PlayerData::PlayerCoins);
    }

    bool operator==(const PlayerData&) const = default;
};

}  // namespace hw
