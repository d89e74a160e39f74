#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using Json = nlohmann::json;
using hw::test::RunHollowick;
using hw::test::RunResult;

TEST(RunnerFrameRate, BadFrameRatesExitWithStatusTwoAndOneLine) {
    struct Case {
        const char* args;
        const char* expected;
    };
    const char* const range = "--fps needs a whole number of frames per second from 3 to 1000";
    const Case cases[] = {
        {"--headless --frames 1 --fps 0", range},
        {"--headless --frames 1 --fps -30", range},
        {"--headless --frames 1 --fps 2", range},  // the engine would clamp such frames
        {"--headless --frames 1 --fps 1001", range},
        {"--headless --frames 1 --fps 99999999999999999999", range},
        {"--headless --frames 1 --fps 59.94", range},
        {"--headless --frames 1 --fps sixty", range},
        {"--headless --frames 1 --fps", range},
        {"--frames 1 --fps 120", "--fps sets the frames of headless runs; give --headless too"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunHollowick(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind(std::string("hollowick: ") + c.expected + "\n", 0), 0u) << c.args << "\n"
                                                                                         << r.output;
    }
}

// At 120 frames per second every other frame runs no physics step (the step stays 1/60 s). A jump
// tapped for one frame lifts the hero whichever kind of frame the tap falls on, and --seconds counts
// frames of the chosen rate.
TEST(RunnerFrameRate, AOneFrameJumpAt120FpsLiftsTheHeroInBothFramePhases) {
    constexpr int kFps = 120;
    constexpr int kTapFrames[] = {300, 301};  // 2.5 s in: the opening fade has cleared
    for (const int tap : kTapFrames) {
        const std::string dir = hw::test::ScratchDir("fps-" + std::to_string(tap));
        std::ofstream(dir + "/tap.jsonl") << R"({"frame": )" << tap << R"(, "button": "Jump", "tap": true})"
                                          << "\n";
        const int frames = tap + kFps / 5;  // 0.2 s after the tap
        const RunResult r =
            RunHollowick("--headless --scene Sandbox --fps " + std::to_string(kFps) + " --seconds " +
                         std::to_string(frames / double(kFps)) + " --pref Jump_Tutorial=1 --data-dir '" +
                         dir + "' --input '" + dir + "/tap.jsonl' --dump-state '" + dir + "/out.json'");
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(dir + "/out.json");
        const Json dump = Json::parse(in, nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << r.output;
        EXPECT_EQ(dump["frame"], frames) << "tap at frame " << tap;
        EXPECT_NEAR(dump["time"].get<double>(), frames / double(kFps), 1e-4) << "tap at frame " << tap;
        const Json* hero = nullptr;
        for (const Json& o : dump["objects"])
            if (o["path"] == "Main_Player") hero = &o;
        ASSERT_NE(hero, nullptr);
        EXPECT_GT((*hero)["position"][1].get<float>(), 1.0f) << "tap at frame " << tap << ": in the air";
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
