#include "platform/prefs/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/engine/Log.h"

namespace hw {
namespace {

std::atomic<SafeFileStep> g_FailAt{SafeFileStep::None};
std::atomic<unsigned long> g_TemporaryCounter{0};

bool Fail(std::string* error, const std::string& path, std::string_view what, int errnum) {
    if (error) {
        *error = path;
        *error += ": ";
        *error += what;
        *error += ": ";
        *error += std::strerror(errnum);
    }
    return false;
}

/// True when the test switch says this step fails; sets errno to what the system would report.
bool InjectedFailure(SafeFileStep step, int errnum) {
    if (g_FailAt.load(std::memory_order_relaxed) != step) return false;
    errno = errnum;
    return true;
}

struct PathParts {
    std::string directory;  // "." for a bare file name
    std::string prefix;     // the directory with its separator, empty for a bare file name
    std::string name;
};

PathParts Split(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", "", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string TemporaryPrefix(const PathParts& parts) {
    return "." + parts.name + ".tmp-";
}

/// Writes everything, resuming after short writes and signals.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    if (g_FailAt.load(std::memory_order_relaxed) == SafeFileStep::Write) {
        // Refuse half-way, so the cleanup of a partly written temporary is exercised too.
        const std::size_t half = size / 2;
        if (half > 0 && ::write(fd, data, half) < 0) return false;
        errno = ENOSPC;
        return false;
    }
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

/// Forces the directory entry created by a rename to disk. Some file systems refuse fsync on a
/// directory; the rename itself has already happened by then.
void SyncDirectory(const std::string& directory, const std::string& path) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
        std::string error;
        Fail(&error, path, "written, but cannot flush its directory to disk", errno);
        Log::Warning(error);
    }
    if (fd >= 0) ::close(fd);
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

enum class MoveResult { Moved, Taken, Failed };

/// Renames `from` to `to` only if `to` does not exist.
MoveResult RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither no-replace renames nor hard links, and one thread with
    // no other process writes it: check, then rename.
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) return MoveResult::Taken;
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST) return MoveResult::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return MoveResult::Failed;
    // The file system lacks no-replace renames: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return MoveResult::Moved;
        const int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
        return MoveResult::Failed;
    }
    if (errno == EEXIST) return MoveResult::Taken;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return MoveResult::Failed;
    // No hard links either (FAT and the like): check, then rename. Only a racing writer of the very
    // same name could be replaced, and nothing else writes these names.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) return MoveResult::Taken;
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
#endif
}

}  // namespace

bool SafeFile::WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                               std::string* error) {
    const PathParts parts = Split(path);
    if (parts.name.empty()) return Fail(error, path, "not a file path", EISDIR);

    const std::string temporary = parts.prefix + TemporaryPrefix(parts) + std::to_string(::getpid()) + "-" +
                                  std::to_string(g_TemporaryCounter.fetch_add(1));
    const auto create = [&] {
        return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    int fd = InjectedFailure(SafeFileStep::Open, EACCES) ? -1 : create();
    if (fd < 0 && errno == EEXIST) {
        // The name holds our pid and a count this process has not used yet, so the file is a dead
        // process's leftover whose pid we reused.
        ::unlink(temporary.c_str());
        fd = create();
    }
    if (fd < 0) return Fail(error, path, "cannot create a temporary file beside it", errno);

    struct stat previous {};
    if (::stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        ::fchmod(fd, previous.st_mode & 07777);  // best effort: a default mode is no reason to fail
    }

    const auto abandon = [&](std::string_view what, bool open) {
        const int saved = errno;
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, path, what, saved);
    };
    if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("cannot write the temporary file", true);
    if (InjectedFailure(SafeFileStep::Sync, EIO) || ::fsync(fd) != 0) {
        return abandon("cannot flush the temporary file to disk", true);
    }
    // The data is already on disk, so an interrupted close has nothing left to lose.
    if (::close(fd) != 0 && errno != EINTR) return abandon("cannot close the temporary file", false);
    if (InjectedFailure(SafeFileStep::Rename, EACCES) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("cannot rename the temporary file over it", false);
    }
    SyncDirectory(parts.directory, path);
    return true;
}

bool SafeFile::WriteAtomically(const std::string& path, std::string_view text, std::string* error) {
    return WriteAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                           error);
}

std::optional<std::vector<std::uint8_t>> SafeFile::ReadAll(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, path, "cannot open", errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));

    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(error, path, "cannot read", errno);
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

bool SafeFile::MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return Fail(error, path, "cannot move aside", errno);

    const std::string base = path + ".corrupt-" + Timestamp();
    constexpr int kMaxSuffix = 1000;
    for (int suffix = 0; suffix < kMaxSuffix; ++suffix) {
        const std::string candidate = suffix == 0 ? base : base + "-" + std::to_string(suffix);
        switch (RenameNoReplace(path, candidate)) {
            case MoveResult::Moved:
                if (movedTo) *movedTo = candidate;
                return true;
            case MoveResult::Taken:
                continue;
            case MoveResult::Failed:
                return Fail(error, path, "cannot move aside to " + candidate, errno);
        }
    }
    return Fail(error, path, "cannot move aside: every name up to " + base + "-999 is taken", EEXIST);
}

void SafeFile::RemoveStaleTemporaries(const std::string& path) {
    const PathParts parts = Split(path);
    const std::string prefix = TemporaryPrefix(parts);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parts.directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        if (rest == name.c_str() + prefix.size() || *rest != '-' || pid <= 0) continue;
        // Our own pid means a dead process whose pid we reused: this process writes `path` only on
        // the caller's thread, which is here.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

void SafeFile::FailAtStepForTesting(SafeFileStep step) {
    g_FailAt.store(step, std::memory_order_relaxed);
}

}  // namespace hw
