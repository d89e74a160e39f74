/*
 * Starts the real runner on damaged content, damaged preferences and impossible arguments, and
 * compares its exit status and printed text with a table of cases. Each test prepares a scratch
 * folder, calls RunHollowick and checks with EXPECT, so one failing case does not hide the next.
 * Bad content and bad arguments must end with status 2, a damaged preference file with status 0.
 * Expected columns follow from the exact JSON text, so changing a case's text moves them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/RunHollowick.h"

namespace {

using hw::test::RunHollowick;
using hw::test::RunResult;

using Files = std::vector<std::pair<std::string, std::string>>;

// Names may hold subfolders, which are made first. Each stream is a temporary that closes at the
// end of its statement, so the file is complete before the runner starts.
void WriteFiles(const std::string& dir, const Files& files) {
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty match is found at every
// position and the loop would never run out.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string FirstLine(const std::string& output) {
    return output.substr(0, output.find('\n'));
}

// A bad content file stops the start with status 2 and exactly one line: which file, where in it,
// and what is wrong. Each of these used to exit 1 with no file named, or crash.
TEST(RunnerBadFiles, BadContentIsOneLineAndStatusTwo) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string chain;
    // Each link opens an object and an array, two levels in 27 characters. After the 26 characters
    // that open the scene and its objects array, 127 links reach level 256; the next brace is
    // level 257, at column 26 + 127 * 27 + 1 = 3456.
    for (int i = 0; i < 15000; ++i) chain += R"({"name": "n", "children": [)";
    for (int i = 0; i < 15000; ++i) chain += "]}";
    struct Case {
        const char* name;
        Files files;  // the run starts at "s.json"; "@" stands for the scratch folder
        std::string line;
    };
    // Columns count from 1 and name the first character of the offending value: 40 characters
    // precede 1e400 in the first case, hence 41. In the preset 100,000 deep, 11 characters open
    // level 1, so the 256th bracket is level 257, at column 267. A bad preset is reported through
    // the scene that refers to it, with both paths on one line.
    const Case cases[] = {
        {"a number too large for a double",
         {{"s.json", R"({"format": 1, "objects": [{"position": [1e400, 0, 0]}]})"}},
         "@/s.json: line 1, column 41: number overflow parsing '1e400'"},
        {"a scene name that is not a string",
         {{"s.json", R"({"format": 1, "name": 5, "objects": []})"}},
         "@/s.json: (file): name: expected a string, found an integer"},
        {"a template instance id that is not a string",
         {{"t.json", R"({"format": 1, "root": {"name": "Crate"}})"},
          {"s.json", R"({"format": 1, "objects": [{"template": "./t.json", "id": 5}]})"}},
         "@/s.json: (template): id: expected a string, found an integer"},
        {"children nested 15,000 deep",
         {{"s.json", R"({"format": 1, "objects": [)" + chain + "]}"}},
         "@/s.json: line 1, column 3456: nesting deeper than 256 levels"},
        {"a sound preset with a number too large",
         {{"p.json", R"({"duration": 1e400})"},
          {"s.json",
           R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "./p.json"}]}]})"}},
         "@/s.json: A: AudioSource.clip: @/p.json: line 1, column 14: number overflow parsing '1e400'"},
        {"a sound preset nested 100,000 deep",
         {{"p.json", R"({"layers": )" + deep + "}"},
          {"s.json",
           R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "./p.json"}]}]})"}},
         "@/s.json: A: AudioSource.clip: @/p.json: line 1, column 267: nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const std::string dir = hw::test::ScratchDir("bad-content");
        WriteFiles(dir, c.files);
        const RunResult r = RunHollowick("--headless --frames 1 --data-dir '" + dir +
                                         "/data' --scene-file '" + dir + "/s.json'");
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.output;
        // Comparing the whole output also proves that nothing else was printed. The preset cases
        // name the scratch folder twice, so Replace has to handle more than one match.
        EXPECT_EQ(r.output, Replace(c.line, "@/", dir + "/") + "\n") << c.name;
    }
}

// A damaged preference store is moved aside once and the game starts with empty preferences: the
// next start is clean. Before, each of these failed every start until the file was deleted by hand.
TEST(RunnerBadFiles, ADamagedPreferenceStoreIsSetAsideAndTheNextStartIsClean) {
    struct Case {
        const char* name;
        std::string prefs;
        const char* problem;
    };
    // In the second case 34 characters open two levels, so the 255th brace of the run is level
    // 257, at column 34 + 255 = 289. A brace directly after a brace is already bad syntax, yet
    // nesting is the expected problem, so depth has to be judged first.
    const Case cases[] = {
        {"a number too large for a double", R"({"format": 1, "values": {"Sound": {"float": 1e400}}})",
         "line 1, column 45: number overflow parsing '1e400'"},
        {"nested 100,000 deep",
         R"({"format": 1, "values": {"Sound": )" + std::string(100000, '{') + std::string(100000, '}') + "}}",
         "line 1, column 289: nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const std::string dir = hw::test::ScratchDir("bad-prefs");
        WriteFiles(dir, {{"prefs.json", c.prefs}});
        // Both starts share these arguments, because the second must meet the folder as the first
        // left it.
        const std::string args = "--headless --frames 2 --scene-file '" HW_TEST_FIXTURES
                                 "/hierarchy.json' --data-dir '" +
                                 dir + "'";
        RunResult r = RunHollowick(args);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
        // The prefix ends at the dash because the rest of the new file name is not fixed here.
        const std::string head = "Preferences file " + dir + "/prefs.json is damaged: " + c.problem +
                                 "; moved it to " + dir + "/prefs.json.corrupt-";
        EXPECT_EQ(r.output.rfind(head, 0), 0u) << c.name << "\n" << r.output.substr(0, 400);
        // The first line break must be the last character. Empty output would pass this line, as
        // both sides would be npos, but it fails the prefix check above.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << c.name << ": one line\n"
                                                            << r.output.substr(0, 400);

        r = RunHollowick(args);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
        EXPECT_EQ(r.output, "") << c.name;
    }
}

// Arguments that cannot work are refused before the run starts.
TEST(RunnerBadFiles, ImpossibleRunLengthsAndDumpFoldersAreRefusedUpFront) {
    const std::string dir = hw::test::ScratchDir("bad-args");
    const std::string scene =
        " --scene-file '" HW_TEST_FIXTURES "/hierarchy.json' --pref coins=5 --data-dir '" + dir + "'";
    struct Case {
        const char* name;
        std::string args;
        std::string line;
    };
    // 1e400 does not fit in a double; 1e308 does, but is far over the limit. At 60 frames a second
    // 2e17 s would be 1.2e19 frames, beyond a signed 64-bit count (about 9.2e18), while 1.5e17 s
    // gives 9e18 and still fits.
    const Case cases[] = {
        {"seconds beyond the double range", "--headless --seconds 1e400",
         "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"seconds that run for ever", "--headless --seconds 1e308",
         "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"seconds past the frame counter", "--headless --seconds 2e17",
         "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"a dump into a missing folder", "--headless --frames 1 --dump-state '" + dir + "/missing/out.json'",
         "hollowick: cannot write the state dump: no folder " + dir + "/missing"},
        {"a dump onto a folder", "--headless --frames 1 --dump-state '" + dir + "'",
         "hollowick: cannot write the state dump: " + dir + " is a folder"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunHollowick(c.args + scene);
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.output;
        EXPECT_EQ(FirstLine(r.output), c.line) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.json")) << c.name << ": the run did not start";
    }
    // The accepted run comes last because it uses the same data folder, and the loop above takes a
    // missing prefs.json as the sign that no run began.
    const RunResult r = RunHollowick("--headless --seconds 0.05 --dump-state '" + dir + "/out.json'" + scene);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/out.json"));
}

}  // namespace
