#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameData.h"

namespace hw {

/// The save file: "<persistent-data directory>/Hollowick.Data", holding one `GameData`.
/// Static operations only; every one builds the same path.
class SaveLoadData {
public:
    static constexpr std::string_view kFileName = "/Hollowick.Data";
    /// The record takes a few hundred bytes; a file beyond this is not read into memory.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    /// The data directory followed directly by "/Hollowick.Data", or "" while the engine has no data
    /// directory (then there is no save file: nothing is written, nothing exists).
    static std::string SavePath();

    /// Replaces the save file with `data` crash-safely: the bytes go to a temporary file that is
    /// flushed and renamed over the old one, so a crash or a full disk leaves the previous file as it
    /// was. Returns false, after logging the reason, when the write is refused.
    static bool SaveData(const GameData& data);

    /// The record in the save file, or nothing: "No File Found" is logged when there is no file; a
    /// file that cannot be decoded is logged and moved aside (renamed with a ".corrupt-…" suffix) so
    /// that nothing overwrites it; a file that cannot be read is logged and left where it is.
    static std::optional<GameData> LoadData();

    /// True when the save file exists as a regular file.
    static bool FileCheck();
};

}  // namespace hw
