#pragma once
#include <string>

namespace hw {

/// Where the game keeps what outlives a run (preferences, save file, usage log).
class DataDirectory {
public:
    /// The first usable of: `overrideDir` (the runner's --data-dir, made absolute), then
    /// "$XDG_DATA_HOME/hollowick" when XDG_DATA_HOME is set to an absolute path, then
    /// "$HOME/.local/share/hollowick" (HOME, or the account's home directory when HOME is unset or
    /// relative). Creates the directory and its parents when missing. Returns the path without a
    /// trailing slash, so file names are appended as "/Name"; on failure logs an error and returns "".
    static std::string Resolve(const std::string& overrideDir);
};

}  // namespace hw
