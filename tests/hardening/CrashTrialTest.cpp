#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "app/RunHollowick.h"

namespace {

struct TrialResult {
    int status = -1;
    std::string output;
    int damaged = -1;
    int gameStarts = -1;
};

TrialResult RunTrial(const std::string& dir, int kills, const std::string& extra) {
    const std::string command = std::string("'") + HW_CRASH_TRIAL_EXE + "' trial '" + dir +
                                "' " + std::to_string(kills) + " --seed 7 --game '" + HW_HOLLOWICK_EXE +
                                "' --scene-file '" HW_TEST_FIXTURES "/save/data_manager.json' --every 10 " + extra +
                                " 2>&1";
    TrialResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::smatch match;
    if (std::regex_search(result.output, match, std::regex(R"((\d+) damaged files, (\d+) game starts)"))) {
        result.damaged = std::stoi(match[1]);
        result.gameStarts = std::stoi(match[2]);
    }
    return result;
}

// The writer replaces the save file and the preference store through the game's own writers and is
// killed at random moments, many of them in the middle of a write. Every file on disk afterwards is
// the old or the new content, and the game starts on the folder, reads the save and sets nothing
// aside. The same trial with a writer that truncates and rewrites in place must find damage, which
// shows the checks can fail.
TEST(CrashTrial, KilledWritersLeaveOldOrNewFilesAndTheGameStarts) {
    struct Case {
        const char* name;
        const char* writer;
        bool damageExpected;
    };
    const Case cases[] = {
        {"the game's writers", "", false},
        {"a writer that rewrites in place", "--in-place", true},
    };
    for (const Case& c : cases) {
        const std::string dir = hw::test::ScratchDir("crash-trial");
        const TrialResult r = RunTrial(dir, 50, c.writer);
        if (c.damageExpected) {
            EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
            EXPECT_GT(r.damaged, 0) << c.name << "\n" << r.output;
        } else {
            EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
            EXPECT_EQ(r.damaged, 0) << c.name << "\n" << r.output;
            EXPECT_EQ(r.gameStarts, 5) << c.name << "\n" << r.output;
        }
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
