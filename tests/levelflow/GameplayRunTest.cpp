#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using Json = nlohmann::json;

struct Level {
    int index;
    const char* name;
    /// "Unlocked_Level" before the run (-1: absent) and the value the completion must leave.
    int unlockedBefore;
    int unlockedAfter;
    /// Every level asks for more than a held stick (the staff, a crate, hops, fights, a moving
    /// platform's timing, blobs struck back at the boss): the runner's autopilot plays it and stays at
    /// the completion panel, within this many frames.
    int frames = 3600;
};

// Even levels are played as the highest unlocked one, so completing them opens the next; odd ones
// are replays of an earlier level, which leave the unlock where it was.
const Level kLevels[] = {
    {0, "Meadow_Hollow", -1, 1, 6000},   {1, "Whisper_Woods", 4, 4, 6000},
    {2, "Clockwork_Quarry", 2, 3, 6000}, {3, "Sunken_Harbour", 6, 6, 6000},
    {4, "Ember_Ridge", 4, 5, 6000},      {5, "Sky_Foundry", 6, 6, 6000},
    {6, "Atomic_Core", 6, 7, 4800},
};

class GameplayRun : public ::testing::TestWithParam<Level> {};

std::vector<Json> JsonLines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(Json::parse(line));
    return lines;
}

int PrefInt(const Json& prefs, const char* key) {
    return prefs.contains(key) ? prefs[key].get<int>() : 0;
}

TEST_P(GameplayRun, TheScriptedChildPlaysTheLevelToItsCompletionPanel) {
    const Level level = GetParam();
    const std::string n = std::to_string(level.index);
    const std::filesystem::path dir = hw::test::ScratchDir("gameplay-level" + n);
    const std::string dump = (dir / "out.json").string();
    const std::string log = (dir / "log.txt").string();
    const std::string child = " --frames " + std::to_string(level.frames) + " --autoplay-stay";
    std::string args = "--headless --scene Gameplay --pref Activity=" + n + child + " --data-dir '" + dir.string() +
                       "' --dump-state '" + dump + "' --log '" + log + "'";
    if (level.unlockedBefore >= 0) args += " --pref Unlocked_Level=" + std::to_string(level.unlockedBefore);
    const hw::test::RunResult result = hw::test::RunHollowick(args);
    ASSERT_EQ(result.status, 0) << result.output;

    std::ifstream logFile(log);
    std::stringstream logText;
    logText << logFile.rdbuf();
    const std::string lines = logText.str();
    EXPECT_NE(lines.find(std::string(level.name) + " Activity Start\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(std::string(level.name) + " Activity Completed\n"), std::string::npos) << lines;
    // Only the stored level ran.
    for (const Level& other : kLevels) {
        if (other.index == level.index) continue;
        EXPECT_EQ(lines.find(std::string(other.name) + " Activity Start"), std::string::npos) << other.name;
    }

    std::ifstream dumpFile(dump);
    const Json state = Json::parse(dumpFile);
    int coinsPicked = 0;
    int batteries = 0;
    bool panel = false;
    const std::string prefix = std::string("Activities/") + level.name + "/";
    for (const Json& o : state["objects"]) {
        const std::string path = o["path"];
        // Coins stand alone or in the kit's rows and rings ("Coins_Path/Coin_2").
        const std::size_t last = path.rfind('/');
        if (path.rfind(prefix, 0) == 0 && path.compare(last + 1, 5, "Coin_") == 0 && !o["activeSelf"].get<bool>())
            ++coinsPicked;
        if (path.rfind(prefix, 0) == 0 && path.compare(last + 1, std::string::npos, std::string("Battery_") + level.name) == 0 &&
            !o["activeSelf"].get<bool>())
            ++batteries;
        if (path == "HUD/MissionCompletePanel") panel = o["activeSelf"].get<bool>();
    }
    EXPECT_TRUE(panel);
    EXPECT_GT(coinsPicked, 0);
    EXPECT_EQ(state["timeScale"].get<float>(), 0.0f);
    const Json& prefs = state["prefs"];
    EXPECT_EQ(PrefInt(prefs, "coins"), 500 + coinsPicked + 50 * batteries);
    EXPECT_EQ(PrefInt(prefs, "Unlocked_Level"), level.unlockedAfter);
    EXPECT_EQ(PrefInt(prefs, "Activity"), level.index);

    std::vector<std::string> views;
    for (const Json& record : JsonLines((dir / "usage.jsonl").string()))
        if (record["kind"] == "screen_view") views.push_back(record["name"]);
    EXPECT_EQ(views, (std::vector<std::string>{"Level Started = " + n, "Level Completed = " + n}));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameplayRun, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& param) { return std::string(param.param.name); });

}  // namespace
