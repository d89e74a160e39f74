#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

/// The step of an atomic write that `SafeFile::FailAtStepForTesting` makes fail.
enum class SafeFileStep : std::uint8_t { None, Open, Write, Sync, Rename };

/// Whole-file reads and crash-safe whole-file writes for everything the game keeps between runs
/// (the preference store, the save file). A write either replaces the target completely or leaves
/// the previous file as it was: after a crash or power loss the target holds the old or the new bytes,
/// never a mix, and never a truncated file.
///
/// Error texts have the form "<path>: <what failed>: <system reason>".
class SafeFile {
public:
    /// Writes `bytes` to a temporary file beside `path`, forces it to disk, renames it over `path` and
    /// forces the directory entry to disk. The target keeps the permission bits of the file it
    /// replaces (0666 minus the umask for a new file). On failure returns false, fills `error`, removes
    /// the temporary and leaves any previous file untouched.
    static bool WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string* error = nullptr);
    static bool WriteAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

    /// The whole file, or nullopt with `error` filled (missing, unreadable, a directory…).
    /// An empty file reads as an empty vector.
    static std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path,
                                                            std::string* error = nullptr);

    /// Renames a damaged file to "<path>.corrupt-YYYYMMDD-HHMMSS" (local time), adding "-1", "-2", …
    /// when that name is taken. Never replaces an existing file. On success `movedTo` (if given) holds
    /// the new name; on failure returns false and fills `error`.
    static bool MoveAside(const std::string& path, std::string* movedTo, std::string* error = nullptr);

    /// Removes temporaries of `path` left behind by processes that died mid-write. Temporaries of
    /// other processes still running (another instance writing at this moment) are left alone. Call it
    /// from the thread that writes `path`, never while a write of it is under way.
    static void RemoveStaleTemporaries(const std::string& path);

    /// Makes every later write in this process fail at `step` as if the system had refused it, until
    /// called again with `SafeFileStep::None`. For tests of the failure paths only.
    static void FailAtStepForTesting(SafeFileStep step);
};

}  // namespace hw
