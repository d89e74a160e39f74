/*
 * Tests how the data directory is chosen and created: an explicit override first, then
 * XDG_DATA_HOME, then HOME. Real directories are used inside a ScratchDirectory, and
 * EnvironmentVariable swaps the variables for the length of one case. Log output is captured as
 * well, because a normal fallback has to be silent while an unusable path gives one error and an
 * empty result.
 */
#include "platform/prefs/DataDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

/// Sets (or, for nullptr, unsets) an environment variable, restoring it afterwards.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : m_Name(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is set or unset.
        if (const char* old = std::getenv(name)) m_Old = old;
        Set(value);
    }
    ~EnvironmentVariable() { Set(m_Old ? m_Old->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly over a later value.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    void Set(const char* value) {
        if (value)
            ::setenv(m_Name, value, 1);
        else
            ::unsetenv(m_Name);
    }
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_Name;
    // Empty when the variable was not set at all, which differs from set to "" and is restored by
    // unsetting it.
    std::optional<std::string> m_Old;
};

TEST(DataDirectory, ResolvesInOrderAndCreatesTheDirectory) {
    ScratchDirectory scratch;
    const std::string& root = scratch.path();
    const std::string xdgPath = root + "/xdg/data";
    const std::string homePath = root + "/home";
    struct Case {
        const char* name;
        std::string overrideDir;
        std::optional<std::string> xdg;  // nullopt = unset
        std::string expected;
    };
    const Case cases[] = {
        {"the override wins", root + "/over", xdgPath, root + "/over"},
        {"the override loses its trailing slashes", root + "/over//", std::nullopt, root + "/over"},
        {"XDG_DATA_HOME comes next", "", xdgPath, xdgPath + "/hollowick"},
        {"XDG_DATA_HOME with a trailing slash", "", xdgPath + "/", xdgPath + "/hollowick"},
        {"an unset XDG_DATA_HOME falls back to HOME", "", std::nullopt, homePath + "/.local/share/hollowick"},
        {"an empty XDG_DATA_HOME falls back to HOME", "", "", homePath + "/.local/share/hollowick"},
        {"a relative XDG_DATA_HOME falls back to HOME", "", "relative/data",
         homePath + "/.local/share/hollowick"},
    };
    for (const Case& c : cases) {
        // Removing the results of earlier cases means the is_directory check can only pass if this
        // call to Resolve created the directory.
        std::filesystem::remove_all(root + "/over");
        std::filesystem::remove_all(root + "/xdg");
        std::filesystem::remove_all(homePath);
        // Both variables are restored at the end of each pass, so no case sees the settings of the
        // one before.
        EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        EnvironmentVariable home("HOME", homePath.c_str());
        LogCapture capture;
        EXPECT_EQ(DataDirectory::Resolve(c.overrideDir), c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.name;
        // Skipping an unset, empty or relative XDG_DATA_HOME is ordinary behaviour and must not be
        // logged.
        EXPECT_TRUE(capture.entries().empty()) << c.name;
    }
}

TEST(DataDirectory, ARelativeOverrideBecomesAbsolute) {
    ScratchDirectory scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    const std::string resolved = DataDirectory::Resolve("run/data/");
    // The working directory belongs to the whole process, so it is put back before any check and
    // before the scratch directory goes out of scope.
    std::filesystem::current_path(previous);
    EXPECT_EQ(resolved, scratch.Join("run/data"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Join("run/data")));
}

TEST(DataDirectory, UnusablePathIsLoggedAndGivesNothing) {
    ScratchDirectory scratch;
    scratch.Write("file", "not a directory");
    // The first path exists but is a file; the second would need a directory below that file.
    // Neither can be created.
    for (const std::string& path : {scratch.Join("file"), scratch.Join("file/below")}) {
        LogCapture capture;
        EXPECT_EQ(DataDirectory::Resolve(path), "") << path;
        ASSERT_EQ(capture.entries().size(), 1u) << path;
        EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
        // Finding the text at position 0 makes this a test of the prefix. The system's reason
        // follows it and is left open.
        EXPECT_EQ(capture.entries()[0].text.rfind("Cannot create data directory " + path + ": ", 0), 0u)
            << capture.entries()[0].text;
    }
    // The file in the way must be neither deleted nor replaced.
    EXPECT_EQ(scratch.Read("file"), "not a directory");
}

}  // namespace
}  // namespace hw
