/*
 * Gives tests a private directory on disk and a scoped way to make SafeFile writes fail.
 * ScratchDirectory reads and writes through plain streams, not through SafeFile, so results are
 * checked independently of the code under test. SafeFileFault changes one setting shared by all
 * SafeFile calls, so two guards should not overlap.
 */
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/SafeFile.h"

namespace hw {

/// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
public:
    // The process id separates test programs running at once, and the counter separates
    // directories within one process. Clearing first removes what an aborted run with the same id
    // may have left.
    ScratchDirectory() {
        static int s_Counter = 0;
        m_Path = (std::filesystem::temp_directory_path() /
                  ("hw-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(s_Counter++)))
                     .string();
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchDirectory() {
        // The overload taking an error code reports failure without throwing; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would share the path, and whichever was destroyed first would delete the directory
    // under the other.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return m_Path; }
    std::string Join(std::string_view name) const { return m_Path + "/" + std::string(name); }

    /// Every entry's name (hidden ones too), sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(Join(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Read(std::string_view name) const { return ReadPath(Join(name)); }

    // A file that cannot be opened yields an empty string, just as an empty file does; use Names()
    // to tell them apart.
    static std::string ReadPath(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_Path;
};

/// Makes writes fail at one step for the guard's lifetime.
class SafeFileFault {
public:
    explicit SafeFileFault(SafeFileStep step) { SafeFile::FailAtStepForTesting(step); }
    // Resets to None, not to the step set before, so an inner guard would also end an outer one.
    ~SafeFileFault() { SafeFile::FailAtStepForTesting(SafeFileStep::None); }
    SafeFileFault(const SafeFileFault&) = delete;
    SafeFileFault& operator=(const SafeFileFault&) = delete;
};

}  // namespace hw
