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

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The object at `path` in a state dump, or null.
const Json* ObjectAt(const Json& state, const std::string& path) {
    for (const Json& o : state["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const Json* ComponentOf(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

int PrefInt(const Json& state, const char* key) {
    const Json& prefs = state["prefs"];
    return prefs.contains(key) ? prefs[key].get<int>() : 0;
}

/// Log lines in order; true when each of `expected` appears after the one before.
bool InOrder(const std::string& log, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const std::string& line : expected) {
        at = log.find(line + "\n", at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

hw::test::RunResult RunGame(const std::filesystem::path& dir, const std::string& name,
                            const std::string& args) {
    return hw::test::RunHollowick("--headless " + args + " --data-dir '" + (dir / "data").string() +
                                  "' --dump-state '" + (dir / (name + ".json")).string() + "' --log '" +
                                  (dir / (name + ".log")).string() + "'");
}

Json State(const std::filesystem::path& dir, const std::string& name) {
    std::ifstream in(dir / (name + ".json"));
    return Json::parse(in);
}

// A child plays from the first screen with the game's own scenes: the splash, the main menu, buying
// and choosing a character, the level screen, the first level to its end, the next level, and back to
// the main menu. A second start of the game (same data folder) shows everything as it was left.
TEST(MenuFlowRun, FromTheSplashThroughBuyingAndALevelAndBackWithProgressKeptAcrossARestart) {
    const std::filesystem::path dir = hw::test::ScratchDir("menu-flow");
    const hw::test::RunResult first =
        RunGame(dir, "first", "--frames 4000 --autoplay --input '" HW_TEST_FIXTURES "/menus/flow.jsonl'");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string log = ReadText(dir / "first.log");
    EXPECT_TRUE(InOrder(log, {"Default", "Screen view: In Main_Menu", "Advert: interstitial",
                              "Screen view: In Character Selection", "Advert: rewarded",
                              "Screen view: Character Skin Selected = 1", "Screen view: In Level Selection",
                              "Meadow_Hollow Activity Start", "******** Unlocked Level = 1",
                              "Screen view: Level Completed = 0", "Whisper_Woods Activity Start",
                              "Screen view: In Main_Menu"}))
        << log;
    // One tap each: the Buy, Choose and Play screens started one action.
    EXPECT_EQ(log.find("is already owned"), std::string::npos) << log;
    const Json state = State(dir, "first");
    ASSERT_NE(ObjectAt(state, "MainMenu"), nullptr);
    EXPECT_EQ((*ObjectAt(state, "MainMenu"))["scene"], "Main_Menu");
    EXPECT_EQ(PrefInt(state, "Ember Sprite"), 1);
    EXPECT_EQ(PrefInt(state, "Selected_Character"), 1);
    EXPECT_EQ(PrefInt(state, "Unlocked_Level"), 1);
    EXPECT_EQ(PrefInt(state, "Activity"), 1);
    const int coins = PrefInt(state, "coins");
    // 500 free, 200 spent, 500 for the level and 50 for its battery, plus the coins picked up on the
    // way (the level has 33).
    EXPECT_GT(coins, 850);
    EXPECT_LE(coins, 850 + 33);
    const std::string saveFile = ReadText(dir / "data" / "Hollowick.Data");
    ASSERT_FALSE(saveFile.empty());

    // The game starts again: splash, main menu, Play; the character screen knows what is owned.
    {
        std::ofstream script(dir / "again.jsonl");
        script << "{\"frame\": 1, \"screen\": [1280, 720]}\n"
                  "{\"frame\": 330, \"mouse\": {\"x\": 640, \"y\": 350, \"button\": 0, \"tap\": true}}\n";
    }
    const hw::test::RunResult second =
        RunGame(dir, "second", "--frames 620 --input '" + (dir / "again.jsonl").string() + "'");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string log2 = ReadText(dir / "second.log");
    EXPECT_TRUE(
        InOrder(log2, {"Load From file", "Screen view: In Main_Menu", "Screen view: In Character Selection"}))
        << log2;
    const Json again = State(dir, "second");
    EXPECT_EQ(PrefInt(again, "coins"), coins);
    EXPECT_EQ(PrefInt(again, "Selected_Character"), 1);
    EXPECT_EQ(PrefInt(again, "Unlocked_Level"), 1);
    const Json* ember = ObjectAt(again, "Carousel/Ember Sprite");
    ASSERT_NE(ember, nullptr);
    EXPECT_EQ((*ComponentOf(*ember, "ItemsManager"))["fields"]["Locked"], false);
    const Json* frost = ObjectAt(again, "Carousel/Frost Wisp");
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ((*ComponentOf(*frost, "ItemsManager"))["fields"]["Locked"], true);
    const Json* coinsText = ObjectAt(again, "SelectCanvas/CoinBox/Coins_Text");
    ASSERT_NE(coinsText, nullptr);
    EXPECT_EQ((*ComponentOf(*coinsText, "TextLabel"))["fields"]["text"], std::to_string(coins));
    // The save file was read back, never replaced by a default one.
    EXPECT_EQ(ReadText(dir / "data" / "Hollowick.Data"), saveFile);

    // The level screen opens the completed level's successor and keeps the rest locked.
    const hw::test::RunResult levels = RunGame(dir, "levels", "--scene Level_Select --frames 3");
    ASSERT_EQ(levels.status, 0) << levels.output;
    const Json cards = State(dir, "levels");
    EXPECT_EQ((*ObjectAt(cards, "LevelCanvas/Levels/Content/Card1/Lock"))["activeSelf"], false);
    EXPECT_EQ((*ObjectAt(cards, "LevelCanvas/Levels/Content/Card2/Lock"))["activeSelf"], true);

    // In the level the hero wears Ember Sprite: its staff, its trail and its skin.
    const hw::test::RunResult play = RunGame(dir, "play", "--scene Gameplay --frames 3");
    ASSERT_EQ(play.status, 0) << play.output;
    const std::string playState = ReadText(dir / "play.json");
    EXPECT_NE(playState.find("materials/weapons/ember_sprite_staff.json"), std::string::npos);
    EXPECT_NE(playState.find("materials/weapons/ember_sprite_slash.json"), std::string::npos);
}

}  // namespace
