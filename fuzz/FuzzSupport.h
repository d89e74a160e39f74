#pragma once
// Pieces the file-decoder fuzz targets share: a scratch folder per process, whole-file writes of the
// input, a snapshot of a folder to prove a load wrote nothing, and the checks of the one promise every
// loader makes about its problem text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace hw::fuzz {

/// Aborts with a line saying which invariant broke, so the crash report names it.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

/// A folder of its own for this process, removed at exit.
inline const std::string& ScratchDir() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* const dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "hw-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        return new std::string(pattern);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return *dir;
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(static_cast<bool>(out), "the input can be written to the scratch folder");
}

inline void WriteFile(const std::string& path, std::string_view text) {
    WriteFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every file below `dir` with its bytes, by path relative to `dir`.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) {
            files[std::filesystem::relative(it->path(), dir).string()] = ReadFile(it->path().string());
        }
    }
    return files;
}

/// Aborts, after naming every file that appeared, vanished or changed, unless `dir` is as `before`.
inline void CheckUnchanged(const std::map<std::string, std::string>& before, const std::string& dir,
                           const char* what) {
    const std::map<std::string, std::string> after = Snapshot(dir);
    if (after == before) return;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end()) std::fprintf(stderr, "appeared: %s\n", name.c_str());
        else if (it->second != bytes) std::fprintf(stderr, "changed: %s\n", name.c_str());
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) std::fprintf(stderr, "vanished: %s\n", name.c_str());
    }
    Check(false, what);
}

inline void ClearDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
}

inline std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/// A message quotes at most a short piece of the file, so even a line naming several long values
/// stays far below this; a longer line means some value was copied into it whole.
constexpr std::size_t kLongestProblemLine = 2048;

/// A refused load says why on at least one line, and each line names the file it is about first.
inline void CheckProblemLines(std::string_view problem, std::string_view file) {
    const std::vector<std::string_view> lines = Lines(problem);
    Check(!lines.empty(), "a refused load reports a problem");
    for (std::string_view line : lines) {
        Check(line.substr(0, file.size()) == file, "every problem line names the file first");
        Check(line.size() > file.size(), "a problem line says what is wrong");
        Check(line.size() <= file.size() + kLongestProblemLine, "a problem line quotes only a short piece");
    }
}

/// As CheckProblemLines, for loaders that promise exactly one line.
inline void CheckOneProblemLine(std::string_view problem, std::string_view file) {
    Check(problem.find('\n') == std::string_view::npos, "a refused load reports exactly one line");
    CheckProblemLines(problem, file);
}

}  // namespace hw::fuzz
