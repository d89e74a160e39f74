/*
 * Starts the built game as a child process through the shell and judges it from outside, by its
 * exit status, its joined output and the files it leaves. Each test points the run at a scratch
 * folder of its own and deletes that folder at the end. Where the chosen scene matters, the state
 * dump is read back as plain text and searched for an object's name. The first test needs a
 * particular working directory, which RunIn supplies; the others call the executable through
 * RunHollowick.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/RunHollowick.h"

namespace {

namespace fs = std::filesystem;
using hw::test::RunHollowick;
using hw::test::RunResult;
using hw::test::ScratchDir;

const std::string kEmptyScene = HW_SOURCE_DIR "/tests/app/fixtures/empty.json";

/// Runs `command` through the shell in `cwd`; standard error joins the output.
RunResult RunIn(const std::string& cwd, const std::string& command) {
    // The quotes keep a folder with spaces as one word, so cwd must hold no single quote itself.
    // With && a failed cd skips the command, and its non-zero status is what comes back.
    const std::string line = "cd '" + cwd + "' && " + command + " 2>&1";
    RunResult result;
    FILE* pipe = popen(line.c_str(), "r");
    // The result still holds status -1 here, which no expected exit code equals, so a pipe that
    // cannot open fails the caller's check.
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    // The pipe is read to its end first: a child with much to say would otherwise block on a full
    // pipe or lose its reader. pclose then waits for the exit.
    const int raw = pclose(pipe);
    // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and is
    // decoded to 2. An end by signal becomes -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

void WriteFile(const fs::path& path, const std::string& text) {
    // An output stream does not create folders, so the parents come first. The unnamed stream
    // closes at the end of its statement, which puts the text on disk before a child process reads
    // it.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// scripts/run builds in the checkout but starts the game where the user stands, so every path
// argument means what it says there. (The dev build is started, already built, to keep this quick.)
TEST(NewUserRun, ScriptsRunTakesRelativePathsFromTheCallersFolder) {
    // This compares the paths as spelled, without asking the file system, so another spelling of
    // the same file also skips the test.
    if (fs::path(HW_HOLLOWICK_EXE) != fs::path(HW_SOURCE_DIR "/build/dev/hollowick"))
        GTEST_SKIP() << "this build is not the dev preset's, which the script starts";
    const fs::path cwd = ScratchDir("run-cwd");
    fs::copy_file(kEmptyScene, cwd / "level.json");
    WriteFile(cwd / "input" / "keys.jsonl", "{\"frame\": 2, \"button\": \"Jump\", \"tap\": true}\n");
    // The log, the dump and the single screenshot go into a folder that exists beforehand; a
    // missing folder for the log or the screenshot is an error, as the last test shows. The
    // folders shots and data are left for the run to make.
    fs::create_directories(cwd / "out");

    const RunResult r =
        RunIn(cwd.string(),
              "HOLLOWICK_PRESET=dev HOLLOWICK_NO_BUILD=1 '" HW_SOURCE_DIR
              "/scripts/run' --headless --frames 30 --size 64x36 --scene-file level.json "
              "--input input/keys.jsonl --data-dir data --dump-state out/state.json --log out/log.txt "
              "--screenshot out/last.png --screenshot-every 0.25 --screenshot-dir shots");
    ASSERT_EQ(r.status, 0) << r.output;
    // A picture every 0.25 s at 60 frames per second falls on frame 15, hence frame-000015.png
    // within the 30 frames.
    for (const char* made :
         {"out/state.json", "out/log.txt", "out/last.png", "shots/frame-000015.png", "data"})
        EXPECT_TRUE(fs::exists(cwd / made)) << made << " was not made in the caller's folder\n" << r.output;
    std::ifstream state(cwd / "out" / "state.json");
    // The quotes are part of the search, so only a complete JSON string matches. A dump that
    // cannot be opened reads as empty text and fails here too.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(state), {}).find("\"Nothing\""), std::string::npos)
        << "the dump is of the scene given by its relative path";
    fs::remove_all(cwd);
}

TEST(NewUserRun, SceneNamesMatchWithoutRegardToCaseWhenThatPicksOneScene) {
    const std::string dir = ScratchDir("scene-case");
    for (const char* name : {"sandbox", "SANDBOX", "Sandbox"}) {
        const RunResult r = RunHollowick(std::string("--headless --frames 2 --scene ") + name +
                                         " --data-dir '" + dir + "' --dump-state '" + dir + "/out.json'");
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
        std::ifstream dump(dir + "/out.json");
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(dump), {}).find("Main_Player"),
                  std::string::npos)
            << name;
        // Without this, a run that wrote no dump could pass on the one left by the previous
        // spelling.
        fs::remove(dir + "/out.json");
    }

    // A project whose build list holds "Arena" and "ARENA": only the exact names pick one.
    const fs::path content = fs::path(dir) / "content";
    WriteFile(content / "project.json",
              R"({"format": 1, "scenes": [{"name": "Arena", "file": "scenes/a.json"},
                                          {"name": "ARENA", "file": "scenes/b.json"}]})");
    // The two scenes differ in their object, A or B, so the dump shows which file was opened and
    // not just that one was.
    WriteFile(content / "scenes" / "a.json", R"({"format": 1, "name": "Arena", "objects": [{"name": "A"}]})");
    WriteFile(content / "scenes" / "b.json", R"({"format": 1, "name": "ARENA", "objects": [{"name": "B"}]})");
    struct Case {
        const char* scene;
        int status;
        const char* expected;  // in the dump (status 0) or the output
    };
    const Case cases[] = {
        {"Arena", 0, "\"A\""},
        {"ARENA", 0, "\"B\""},
        {"arena", 2, "Scene 'arena' matches Arena, ARENA of the build list"},
        {"Colosseum", 2, "Scene 'Colosseum' is not in the build list"},
    };
    for (const Case& c : cases) {
        const RunResult r =
            RunHollowick("--headless --frames 2 --content '" + content.string() + "' --scene " + c.scene +
                         " --data-dir '" + dir + "' --dump-state '" + dir + "/out.json'");
        EXPECT_EQ(r.status, c.status) << c.scene << "\n" << r.output;
        std::string where = r.output;
        // The expected status picks the text to search, not the actual one. If a run that should
        // succeed fails, its dump is absent and the search fails as well.
        if (c.status == 0) {
            std::ifstream dump(dir + "/out.json");
            where = std::string(std::istreambuf_iterator<char>(dump), {});
        }
        EXPECT_NE(where.find(c.expected), std::string::npos) << c.scene << "\n" << where;
        fs::remove(dir + "/out.json");
    }
    fs::remove_all(dir);
}

TEST(NewUserRun, AMissingFolderForTheLogOrScreenshotIsOneLine) {
    const std::string dir = ScratchDir("missing-folder");
    struct Case {
        std::string args;
        std::string line;
    };
    // The expected lines contain the scratch path, so they are built at run time and Case owns
    // them as strings. The folder dir exists and only logs or shots below it is missing.
    const Case cases[] = {
        {"--log '" + dir + "/logs/run.txt'",
         "hollowick: cannot write the log file: no folder " + dir + "/logs\n"},
        {"--screenshot '" + dir + "/shots/last.png'",
         "hollowick: cannot write the screenshot: no folder " + dir + "/shots\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunHollowick("--headless --frames 1 --scene-file '" + kEmptyScene +
                                         "' --data-dir '" + dir + "' " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // Comparing the whole output, newline included, is what rules out usage text or a second
        // message; a search would let them through.
        EXPECT_EQ(r.output, c.line) << "one line, no usage text";
    }
    fs::remove_all(dir);
}

}  // namespace
