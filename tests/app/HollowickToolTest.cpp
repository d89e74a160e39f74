// hollowick-tool, run as a program on fixture files: the editor reset written back into the file and
// the content check.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RunHollowick.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = HW_TEST_FIXTURES "/tool";

// Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that cannot
// be opened reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command goes through the shell, so callers put paths in single quotes themselves. Error
// output is merged into standard output, which lets the tests compare one text for results and
// complaints alike.
test::RunResult RunTool(const std::string& args) {
    const std::string command = std::string("'") + HW_TOOL_EXE + "' " + args + " 2>&1";
    test::RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    // The pipe is read to its end first, so the tool cannot block on a full pipe while it is being
    // waited for. pclose returns a wait status, not an exit code; a tool killed by a signal
    // becomes -1, which no test expects.
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Gives each test a scratch folder named after it, with its own copy of the nine-part scene,
// because reset writes into the file it is given.
class HollowickTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::ScratchDir(std::string("tool-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        scene = dir + "/nine_parts.json";
        // copy_file without options throws when the target exists, so the folder must not hold a
        // scene from an earlier run.
        fs::copy_file(kFixtures + "/nine_parts.json", scene);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    std::string scene;
};

TEST_F(HollowickTool, ResetWritesTheExpectedSceneAndASecondRunChangesNothing) {
    const test::RunResult first = RunTool("reset '" + scene + "'");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, scene + ": 2 components reset, written\n");
    EXPECT_EQ(ReadFile(scene), ReadFile(kFixtures + "/nine_parts.reset.json"));

    // Taken between the two runs: rewriting the file with identical text would pass the comparison
    // of contents, and only the time would show it.
    const auto written = fs::last_write_time(scene);
    const test::RunResult second = RunTool("reset '" + scene + "'");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output, scene + ": 2 components reset, nothing changed\n");
    EXPECT_EQ(ReadFile(scene), ReadFile(kFixtures + "/nine_parts.reset.json"));
    EXPECT_EQ(fs::last_write_time(scene), written) << "an unchanged file is not rewritten";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "nine_parts.json") << "no temporary file is left";
}

TEST_F(HollowickTool, ResetOfOneObjectLeavesTheOthersAsWritten) {
    const test::RunResult run = RunTool("reset '" + scene + "' --object Fence");
    ASSERT_EQ(run.status, 0) << run.output;
    // ordered_json keeps the keys in file order, where plain json would sort them. That is what
    // gives the last check its meaning: in a sorted file the fence would begin with "children",
    // not "name".
    const nlohmann::ordered_json result = nlohmann::ordered_json::parse(ReadFile(scene));
    const auto& wall = result["objects"][1];
    // Equality with an object that holds only its type shows that reset added no field to the
    // wall's component.
    EXPECT_EQ(wall["components"][0], nlohmann::ordered_json::parse(R"({ "type": "MegaSmartObject" })"));
    EXPECT_EQ(wall["children"].size(), 9u) << "no holder made for the wall";
    const auto& fence = result["objects"][2];
    EXPECT_EQ(fence["components"][1]["generated"],
              nlohmann::ordered_json::parse(R"({ "object": "Fence-Generated" })"));
    EXPECT_EQ(fence["children"].size(), 2u) << "the existing holder is reused";
    EXPECT_EQ(fence["children"][1]["id"], "Fence-Generated") << "an object named by a reference gets an id";
    EXPECT_EQ(result["objects"][2].begin().key(), "name") << "keys keep their order";
}

TEST_F(HollowickTool, ResetWorksOnATemplateFileToo) {
    const std::string piece = dir + "/piece.json";
    std::ofstream(piece)
        << R"({ "format": 1, "root": { "name": "Piece", "components": [ { "type": "MegaSmartObject" } ],
        "children": [ { "name": "C", "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] } ] } })";
    const test::RunResult run = RunTool("reset '" + piece + "' --content '" HW_SOURCE_DIR "/content'");
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::ordered_json result = nlohmann::ordered_json::parse(ReadFile(piece));
    const auto& root = result["root"];
    // Must stop the test on failure, because indexing a const array past its end is undefined. The
    // two children are the original C and the holder that reset adds.
    ASSERT_EQ(root["children"].size(), 2u);
    EXPECT_EQ(root["children"][1]["name"], "Generated");
    EXPECT_EQ(root["children"][0]["id"], "Piece-C") << "the template's root has no id to name the centre by";
    EXPECT_EQ(root["components"][0]["parts"]["center"],
              nlohmann::ordered_json::parse(R"({ "object": "Piece-C" })"));
    // The reset file has to pass the check as well, so the references just written must resolve to
    // the new ids.
    EXPECT_EQ(RunTool("check '" + piece + "'").status, 0);
}

TEST_F(HollowickTool, BadRequestsAndBrokenFilesLoseNothing) {
    // Both files are remembered before the cases run and compared once after them, so a change
    // made by any of the requests is caught.
    const std::string before = ReadFile(scene);
    const std::string broken = dir + "/broken.json";
    fs::copy_file(kFixtures + "/broken.json", broken);
    const std::string brokenBefore = ReadFile(broken);
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"an object that is not there", "reset '" + scene + "' --object Wall/Nope", 2,
         scene + ": Wall/Nope: no such object"},
        {"a file with problems", "reset '" + broken + "'", 2, broken + ": not reset: the file has problems"},
        {"a missing file", "reset '" + dir + "/none.json'", 2, dir + "/none.json: cannot be read"},
        {"an unknown command", "frob '" + scene + "'", 2, "hollowick-tool: unknown command \"frob\""},
        {"no file", "reset", 2, "hollowick-tool: reset needs a file"},
        {"an option without its value", "reset '" + scene + "' --object", 2,
         "hollowick-tool: --object needs a value"},
    };
    for (const Case& c : cases) {
        const test::RunResult run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        // The message may stand anywhere in the output, since a request can print more than this
        // one line.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
    EXPECT_EQ(ReadFile(scene), before);
    EXPECT_EQ(ReadFile(broken), brokenBefore);
}

TEST_F(HollowickTool, CheckReportsEveryProblemOnALineOfItsOwnWithoutRunningTheScene) {
    const test::RunResult good = RunTool("check '" + scene + "'");
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(good.output, scene + ": no problems\n");

    const std::string broken = kFixtures + "/broken.json";
    const test::RunResult bad = RunTool("check '" + broken + "'");
    EXPECT_EQ(bad.status, 2);
    // The whole output is compared, so the number and order of the five lines matter too: three
    // for the crate, then one each for the sky and the wall. The misspelt field name belongs to
    // the fixture; it is what the unknown field check has to find.
    const std::string expected =
        broken + ": Level/Crate: layer: unknown layer \"Nowhere\"\n" + broken +
        ": Level/Crate: BoxCollider.size: expected an array of 3 numbers, found a string\n" + broken +
        ": Level/Crate: SmartObject.distanse: unknown field\n" + broken +
        ": Level/Sky: components[0]: unknown component type \"SkyCam\"\n" + broken +
        ": Level/Wall: MegaSmartObject.generated: reference to \"missing\" does not resolve "
        "(no object has that id)\n";
    EXPECT_EQ(bad.output, expected);

    // The text breaks off where a value should follow, so the parser meets the end of the file.
    // The temporary stream has closed it before the tool runs.
    std::ofstream(dir + "/torn.json") << R"({"format": 1, "objects": [ { "name": )";
    const test::RunResult torn = RunTool("check '" + dir + "/torn.json'");
    EXPECT_EQ(torn.status, 2);
    // Only the start is fixed, as the rest is the parser's own wording; the count below still
    // holds it to one line.
    EXPECT_EQ(torn.output.rfind(dir + "/torn.json: invalid JSON: ", 0), 0u) << torn.output;
    EXPECT_EQ(std::count(torn.output.begin(), torn.output.end(), '\n'), 1) << torn.output;
}

TEST_F(HollowickTool, CheckPassesEverySceneOfTheGame) {
    // The folder is listed at run time, so a new scene is checked without a change here.
    // Subfolders are not searched.
    for (const auto& entry : fs::directory_iterator(HW_SOURCE_DIR "/content/scenes")) {
        const test::RunResult run = RunTool("check '" + entry.path().string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
    }
}

}  // namespace
}  // namespace hw
