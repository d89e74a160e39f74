/*
 * Checks the runner's command line end to end: what a headless run dumps, how it refuses bad input
 * and what it keeps between runs. Each test launches the executable with a scratch data folder and
 * looks at the exit status before anything else. Dumps are parsed without exceptions, so a missing
 * or broken file shows up as a discarded value and the test stops with the run's output as its
 * message.
 */
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using hw::test::RunHollowick;
using hw::test::RunResult;

// The folder is emptied on each call and its name is unique only by this name and the process id,
// so two tests must not share a name.
std::string TempDir(const std::string& name) { return hw::test::ScratchDir("runner-" + name); }

TEST(Runner, HeadlessRunDumpsWorldTransforms) {
    const std::string dir = TempDir("dump");
    const RunResult r = RunHollowick("--headless --scene-file '" HW_TEST_FIXTURES
                                     "/hierarchy.json' --frames 60 "
                                     "--data-dir '" +
                                     dir + "' --dump-state '" + dir + "/out.json'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/out.json");
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.output;
    EXPECT_EQ(dump["frame"], 60);
    // The size has to be asserted before indexing: dump is const, and reading past the end of a
    // const JSON array is undefined.
    ASSERT_EQ(dump["objects"].size(), 3u);
    const auto& c = dump["objects"][2];
    EXPECT_EQ(c["path"], "A/B/C");
    // The dumped values are in world space, so they include what C inherits from A and B. Small
    // tolerances allow for float rounding through the chain of parents.
    EXPECT_NEAR(c["position"][0].get<double>(), 3.0, 1e-4);
    EXPECT_NEAR(c["position"][1].get<double>(), 2.0, 1e-4);
    EXPECT_NEAR(c["position"][2].get<double>(), -2.0, 1e-4);
    EXPECT_NEAR(c["rotation"][1].get<double>(), 180.0, 1e-3);
    EXPECT_NEAR(c["scale"][0].get<double>(), 1.0, 1e-5);
}

TEST(Runner, BadInputsExitWithStatusTwoAndOneClearLine) {
    const std::string dir = TempDir("bad");
    std::ofstream(dir + "/broken.json")
        << R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    // The text stops after 35 characters, so the parser meets the end of input at column 36, the
    // position the expected message names.
    std::ofstream(dir + "/truncated.json") << R"({"format": 1, "objects": [{"name": )";
    struct Case {
        const char* name;
        std::string args;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown flag", "--frobnicate", "unknown argument \"--frobnicate\""},
        {"bad frame count", "--headless --frames many", "--frames needs a whole number"},
        {"unknown component", "--headless --frames 1 --scene-file '" + dir + "/broken.json'",
         "broken.json: A: components[0]: unknown component type \"Nope\""},
        {"bad JSON", "--headless --frames 1 --scene-file '" + dir + "/truncated.json'",
         "truncated.json: line 1, column 36: syntax error"},
        {"missing file", "--headless --frames 1 --scene-file '" + dir + "/absent.json'",
         "absent.json: cannot open the file"},
        {"unknown scene", "--headless --frames 1 --scene Atlantis",
         "Scene 'Atlantis' is not in the build list"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunHollowick(c.args + " --data-dir '" + dir + "'");
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.output;
        // A search is enough here because messages about scene files carry the scratch path, and
        // the expected text starts at the file's name.
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.name << "\n" << r.output;
    }
}

TEST(Runner, PreferencesSurviveARunAndReloadInTheNext) {
    const std::string dir = TempDir("prefs");
    RunResult r =
        RunHollowick("--headless --frames 2 --scene-file '" HW_TEST_FIXTURES "/hierarchy.json' --data-dir '" +
                     dir + "' --pref coins=500 --pref Sound=0.5 --pref name=Nimbet");
    ASSERT_EQ(r.status, 0) << r.output;
    // The second run shares the data folder but passes no --pref, so the values it dumps can only
    // come from what the first run stored there.
    r = RunHollowick("--headless --frames 1 --scene-file '" HW_TEST_FIXTURES "/hierarchy.json' --data-dir '" +
                     dir + "' --dump-state '" + dir + "/out.json'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/out.json");
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.output;
    EXPECT_EQ(dump["prefs"]["coins"], 500);
    // The JSON library treats 500 and 500.0 as equal, so the check above would miss an integer
    // that came back as a float.
    EXPECT_TRUE(dump["prefs"]["coins"].is_number_integer());
    EXPECT_FLOAT_EQ(dump["prefs"]["Sound"].get<float>(), 0.5f);
    EXPECT_EQ(dump["prefs"]["name"], "Nimbet");
}

}  // namespace
