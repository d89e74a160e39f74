/*
 * Chooses one directory from an ordered list of sources, creates it if needed and returns its
 * path, or logs the reason and returns an empty string. Only the choice falls through: once a
 * source is picked, failing to create its directory ends the call without trying the next.
 */
#include "platform/prefs/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"

namespace hw {
namespace {

constexpr const char* kApplicationFolder = "hollowick";

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// "/data//" becomes "/data", but a lone "/" is kept because it is the root.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return WithoutTrailingSlashes(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account entry also returns 0, with `found` left null. The entry's strings live in
    // `buffer`, so the path is copied out before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir)) {
        return WithoutTrailingSlashes(found->pw_dir);
    }
    return {};
}

}  // namespace

std::string DataDirectory::Resolve(const std::string& overrideDir) {
    namespace fs = std::filesystem;
    std::string chosen;
    if (!overrideDir.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(overrideDir, ec);
        if (ec) {
            Log::Error("Cannot use data directory " + overrideDir + ": " + ec.message());
            return {};
        }
        chosen = absolute.string();
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsolute(xdg)) {
        chosen = WithoutTrailingSlashes(xdg) + "/" + kApplicationFolder;
    } else if (const std::string home = HomeDirectory(); !home.empty()) {
        chosen = home + "/.local/share/" + kApplicationFolder;
    } else {
        Log::Error("Cannot find a data directory: neither XDG_DATA_HOME nor HOME is an absolute path");
        return {};
    }
    chosen = WithoutTrailingSlashes(std::move(chosen));

    std::error_code ec;
    // An already existing directory is not an error here.
    fs::create_directories(chosen, ec);
    if (ec) {
        Log::Error("Cannot create data directory " + chosen + ": " + ec.message());
        return {};
    }
    if (!fs::is_directory(chosen, ec)) {
        Log::Error("Cannot use data directory " + chosen + ": " + (ec ? ec.message() : "not a directory"));
        return {};
    }
    return chosen;
}

}  // namespace hw
