#include "core/SaveLoadData.h"

#include <filesystem>
#include <system_error>

#include "core/SaveFileCodec.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SafeFile.h"

namespace hw {
namespace {

void SetAside(const std::string& path, const std::string& problem) {
    std::string movedTo;
    std::string error;
    if (SafeFile::MoveAside(path, &movedTo, &error)) {
        Log::Error("Save file " + path + " " + problem + "; moved it to " + movedTo);
    } else {
        Log::Error("Save file " + path + " " + problem + "; it stays in place (" + error + ")");
    }
}

/// The save path for an operation on the file. Temporaries that a killed writer left beside it are
/// removed the first time this process uses the path, as the preference store's are when it opens.
std::string OpenPath() {
    static std::string s_CleanedFor;
    std::string path = SaveLoadData::SavePath();
    if (!path.empty() && path != s_CleanedFor) {
        SafeFile::RemoveStaleTemporaries(path);
        s_CleanedFor = path;
    }
    return path;
}

}  // namespace

std::string SaveLoadData::SavePath() {
    if (!Engine::HasCurrent() || Engine::Current().options().dataDir.empty()) return "";
    return Engine::Current().options().dataDir + std::string(kFileName);
}

bool SaveLoadData::SaveData(const GameData& data) {
    const std::string path = OpenPath();
    if (path.empty()) {
        Log::Error("Cannot write the save file: there is no persistent-data directory");
        return false;
    }
    // Something other than a file where the save belongs (a folder, say) would refuse this write and
    // every later one: it is moved aside once, as a damaged save is, and the record written fresh.
    std::error_code ec;
    const std::filesystem::file_type kind = std::filesystem::status(path, ec).type();
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular &&
        kind != std::filesystem::file_type::none)
        SetAside(path, "is not a file");
    std::string error;
    if (!SafeFile::WriteAtomically(path, SaveFileCodec::Encode(data), &error)) {
        Log::Error("Cannot write the save file: " + error);
        return false;
    }
    return true;
}

std::optional<GameData> SaveLoadData::LoadData() {
    if (!FileCheck()) {
        Log::Error("No File Found");
        return std::nullopt;
    }
    const std::string path = OpenPath();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        SetAside(path, "is too large to be a save file (" + std::to_string(size) + " bytes)");
        return std::nullopt;
    }
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = SafeFile::ReadAll(path, &error);
    if (!bytes) {
        Log::Error("Cannot read the save file: " + error);
        return std::nullopt;
    }
    std::optional<GameData> record = SaveFileCodec::Decode(*bytes, &error);
    if (!record) SetAside(path, "cannot be decoded (" + error + ")");
    return record;
}

bool SaveLoadData::FileCheck() {
    const std::string path = OpenPath();
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace hw
