#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameData.h"

namespace hw {

/// Turns a `GameData` into the bytes of the save file and back. No engine dependency, so the
/// decoding path can be fuzzed on its own.
class SaveFileCodec {
public:
    /// The code-library name recorded in every save file; readers ignore it.
    static constexpr std::string_view kLibraryName =
        "Hollowick, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    /// The fixed record layout: header (root 1), library 2, the `GameData` class record (id 1)
    /// whose player part is a reference to the `PlayerData` class record (id 3), message end.
    static std::vector<std::uint8_t> Encode(const GameData& data);

    /// Accepts any well-formed stream whose root is a class named "GameData" with the members
    /// "m_PlayerData" (a "PlayerData" class with an Int32 "PlayerCoins"), "CurrentLevel" and
    /// "UnlockLevel" (Int32), whatever record forms and ids carry them. Anything else yields
    /// nothing and a one-line reason in `error`.
    static std::optional<GameData> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace hw
