#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using Json = nlohmann::json;

struct Outcome {
    std::string log;
    float heroZ = 0.0f;       // along the level's path; the hero starts at 2
    bool cutsceneOn = false;  // the cutscene's object is active in the last frame
};

/// Plays Whisper_Woods in the real executable for `frames` frames with the cutscene input `script`.
Outcome Play(const std::string& script, int frames) {
    const std::filesystem::path dir = hw::test::ScratchDir("cutscene-" + script + std::to_string(frames));
    const std::string dump = (dir / "out.json").string();
    const std::string log = (dir / "log.txt").string();
    const hw::test::RunResult result = hw::test::RunHollowick(
        "--headless --scene Gameplay --frames " + std::to_string(frames) +
        " --pref Activity=1 --input '" HW_TEST_FIXTURES "/cutscene/" + script + ".jsonl' --data-dir '" +
        dir.string() + "' --dump-state '" + dump + "' --log '" + log + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    Outcome out;
    std::ifstream logFile(log);
    std::stringstream text;
    text << logFile.rdbuf();
    out.log = text.str();
    std::ifstream dumpFile(dump);
    const Json state = Json::parse(dumpFile);
    for (const Json& o : state["objects"])
        if (o["path"] == "Main_Player")
            out.heroZ = o["position"][2].get<float>();
        else if (o["path"] == "Activities/Whisper_Woods/Cutscene/Opening")
            out.cutsceneOn = o["activeSelf"].get<bool>();
    std::filesystem::remove_all(dir);
    return out;
}

bool Has(const Outcome& o, const std::string& line) {
    return o.log.find(line + "\n") != std::string::npos;
}

TEST(CutsceneRun, TheOpeningCutscenePlaysToItsEndAndThenTheHeroWalks) {
    // 5 s of cutscene from 0.25 s in: at frame 300 it still runs and the stick does nothing.
    const Outcome during = Play("watch", 300);
    EXPECT_TRUE(Has(during, "Cutscene Start: Opening")) << during.log;
    EXPECT_TRUE(during.cutsceneOn);
    EXPECT_LT(during.heroZ, 2.5f);

    const Outcome after = Play("watch", 420);
    EXPECT_TRUE(Has(after, "Cutscene Start: Opening")) << after.log;
    EXPECT_TRUE(Has(after, "Cutscene End: Opening")) << after.log;
    EXPECT_FALSE(after.cutsceneOn);
    EXPECT_GT(after.heroZ, 4.0f);
}

TEST(CutsceneRun, TheSkipButtonEndsTheOpeningCutsceneAndTheHeroWalksAtOnce) {
    // Pressed at frame 150: by frame 270 the cutscene, 5 s long when watched, is over and the hero
    // has walked for about two seconds.
    const Outcome skipped = Play("skip", 270);
    EXPECT_TRUE(Has(skipped, "Cutscene Start: Opening")) << skipped.log;
    EXPECT_TRUE(Has(skipped, "Cutscene End: Opening")) << skipped.log;
    EXPECT_FALSE(skipped.cutsceneOn);
    EXPECT_GT(skipped.heroZ, 4.0f);
}

}  // namespace
