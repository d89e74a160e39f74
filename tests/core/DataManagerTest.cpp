/*
 * Exercises the component that holds the player's record and keeps it in a save file, each test in
 * its own scratch directory. The usual path is to write a file, load a scene that contains the
 * holder, call an operation, and then compare the record in memory with the one decoded from disk.
 * Other tests cover damaged files, refused writes, several holders alive at once, and the finished
 * program run as a separate process. A world opened on the same directory later sees what the
 * earlier one saved, so their order and lifetimes matter.
 */
#include "core/DataManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/SaveFileCodec.h"
#include "core/SaveLoadData.h"
#include "platform/engine/EventHook.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

// Stand-ins for a text widget and a button, so scenes can call the holder by name as levels do.
class SaveTestLabel final : public Component {
public:
    std::string text;
    // The field is described under the name "text", which is how scene data can refer to it.
    static void Describe(TypeBuilder<SaveTestLabel>& type) { type.Field("text", &SaveTestLabel::text); }
};

// Gives the test something to press: invoking its hook runs the calls listed in the scene, so
// operations are reached by name and not through C++.
class SaveTestButton final : public Component {
public:
    EventHook onPress;
    static void Describe(TypeBuilder<SaveTestButton>& type) {
        type.Field("onPress", &SaveTestButton::onPress);
    }
};

const char* const kScene = "fixtures/save/data_manager.json";
const char* const kOtherScene =
    R"({"format": 1, "name": "Other", "objects": [{"id": "x", "name": "Empty"}]})";

// The full path is needed where a test deletes the file or expects the path inside a log message;
// the directory's own helpers take the bare name.
std::string SavePathIn(const ScratchDirectory& dir) {
    return dir.Join("Hollowick.Data");
}

std::string Encoded(const GameData& data) {
    const std::vector<std::uint8_t> bytes = SaveFileCodec::Encode(data);
    return std::string(bytes.begin(), bytes.end());
}

// Builds an expected or a starting record. Fields that are not passed keep their defaults, so
// comparing whole records also catches an operation that changes something it should leave alone.
GameData Record(std::int32_t coins, std::int32_t current = 0, std::int32_t unlock = 0) {
    GameData data;
    data.m_PlayerData.PlayerCoins = coins;
    data.CurrentLevel = current;
    data.UnlockLevel = unlock;
    return data;
}

// Reads the disk and not the holder, so it proves that an operation was saved. An empty result
// equals no record, which lets tests compare it directly with a GameData.
std::optional<GameData> RecordInFile(const ScratchDirectory& dir) {
    const std::string bytes = dir.Read("Hollowick.Data");
    return SaveFileCodec::Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The names of damaged files that were moved out of the way. Only the prefix is matched, since the
// rest of the name is not fixed by these tests.
std::vector<std::string> AsideNames(const ScratchDirectory& dir) {
    std::vector<std::string> aside;
    for (const std::string& name : dir.Names())
        if (name.rfind("Hollowick.Data.corrupt-", 0) == 0) aside.push_back(name);
    return aside;
}

// Points a world at the scratch directory, which keeps the saves of one test apart from those of
// another.
TestWorldOptions In(const ScratchDirectory& dir) {
    TestWorldOptions options;
    options.dataDir = dir.path();
    return options;
}

TEST(DataManager, FirstRunWritesTheDefaultRecordAndTheNextRunLoadsIt) {
    ScratchDirectory dir;
    {
        // The braces end this world before the second one opens, so the next run can only learn
        // the coins from the file.
        TestWorld world(kScene, In(dir));
        ASSERT_TRUE(world.loaded());
        EXPECT_TRUE(world.log().Contains("Default"));
        EXPECT_FALSE(world.log().Contains("Load From file"));
        // Compared byte for byte with a stored fixture, so a change in the encoding shows up even
        // if it would still decode. It has to come before the coins are added, which rewrites the
        // file.
        EXPECT_EQ(dir.Read("Hollowick.Data"),
                  ScratchDirectory::ReadPath(HW_TEST_FIXTURES "/save/default.Hollowick.Data"));
        DataManager& holder = world.Find<DataManager>("DataManager");
        EXPECT_EQ(holder.Data, GameData{});
        // Leaves 7 coins on disk as the mark that the second run must find.
        holder.Add_Coins(7);
    }
    TestWorld again(kScene, In(dir));
    EXPECT_TRUE(again.log().Contains("Load From file"));
    EXPECT_FALSE(again.log().Contains("Default"));
    EXPECT_EQ(again.Find<DataManager>("DataManager").Data, Record(7));
    EXPECT_EQ(AsideNames(dir).size(), 0u);
}

TEST(DataManager, CoinOperationsChangeTheRecordAndTheFile) {
    struct Case {
        const char* name;
        std::int32_t start;
        std::function<void(DataManager&)> operation;
        std::int32_t expected;
    };
    // The last three cases leave the 32-bit range. INT_MAX - 1 + 5 stops at INT_MAX, 0 - INT_MIN
    // would be one above INT_MAX and stops there too, and INT_MIN + 1 - 5 stops at INT_MIN.
    const Case cases[] = {
        {"Reduct_Coins has no lower bound", 20, [](DataManager& m) { m.Reduct_Coins(50); }, -30},
        {"Add_Coins", 20, [](DataManager& m) { m.Add_Coins(5); }, 25},
        {"Earn_Coins adds like Add_Coins", 20, [](DataManager& m) { m.Earn_Coins(5); }, 25},
        {"SetCoins without a label", 5, [](DataManager& m) { m.SetCoins(10, nullptr); }, 15},
        {"adding saturates instead of wrapping", INT_MAX - 1, [](DataManager& m) { m.Add_Coins(5); },
         INT_MAX},
        {"taking saturates instead of wrapping", 0, [](DataManager& m) { m.Reduct_Coins(INT_MIN); }, INT_MAX},
        {"taking below the range", INT_MIN + 1, [](DataManager& m) { m.Reduct_Coins(5); }, INT_MIN},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        // Levels 2 and 3 differ from the defaults, so a coin operation that reset them would be
        // noticed.
        dir.Write("Hollowick.Data", Encoded(Record(c.start, 2, 3)));
        TestWorld world(kScene, In(dir));
        DataManager& holder = world.Find<DataManager>("DataManager");
        c.operation(holder);
        EXPECT_EQ(holder.Data, Record(c.expected, 2, 3)) << c.name;
        EXPECT_EQ(holder.GetCoins(), c.expected) << c.name;
        EXPECT_EQ(RecordInFile(dir), Record(c.expected, 2, 3)) << c.name;
    }
}

TEST(DataManager, NextLevelUnlockRaisesOnlyWhenTheLevelsMatch) {
    ScratchDirectory dir;
    {
        TestWorld world(kScene, In(dir));
        DataManager& holder = world.Find<DataManager>("DataManager");
        // The first call finds current 0 equal to unlocked 0 and raises the latter to 1. The
        // second finds 0 and 1 and changes nothing, yet both calls log their line.
        holder.NextLevelUnlock();
        holder.NextLevelUnlock();
        EXPECT_EQ(holder.Data, Record(0, 0, 1));
        EXPECT_EQ(RecordInFile(dir), Record(0, 0, 1));
        EXPECT_EQ(world.log().Count("Activity Unlocked"), 2u);
    }
    // Written after the first world has ended and before the next one loads, so the new holder
    // starts from 4 and 4 and the match raises the unlock to 5.
    dir.Write("Hollowick.Data", Encoded(Record(0, 4, 4)));
    TestWorld world(kScene, In(dir));
    world.Find<DataManager>("DataManager").NextLevelUnlock();
    EXPECT_EQ(RecordInFile(dir), Record(0, 4, 5));
}

TEST(DataManager, SceneHooksCallTheOperationsByName) {
    // Both types must be registered before the world is built, because the scene refers to them by
    // these names.
    TypeRegistry::Global().Register<SaveTestLabel, Component>("SaveTestLabel");
    TypeRegistry::Global().Register<SaveTestButton, Component>("SaveTestButton");
    ScratchDirectory dir;
    dir.Write("Hollowick.Data", Encoded(Record(5)));
    TestWorld world("fixtures/save/coin_buttons.json", In(dir));
    ASSERT_TRUE(world.loaded());
    world.Find<SaveTestButton>("Shop").onPress.Invoke();
    // 5 + 100 + 20 - 50 = 75, then SetCoins(10, label) shows 85, then SetCoins(1, none) makes 86.
    EXPECT_EQ(world.Find<SaveTestLabel>("CoinLabel").text, "85");
    // The file was written with unlock level 0, so the 1 expected here comes from a change made
    // after that.
    EXPECT_EQ(RecordInFile(dir), Record(86, 0, 1));
    EXPECT_EQ(world.Find<DataManager>("DataManager").Data, Record(86, 0, 1));
}

TEST(DataManager, ADamagedFileIsKeptAsideAndADefaultRecordUsed) {
    std::string renamedRoot = Encoded(Record(40));
    // Old and new name are both 8 characters long, so the stream keeps its layout and only the
    // root's name is wrong.
    renamedRoot.replace(renamedRoot.find("GameData"), 8, "GameDatb");
    const std::string valid = Encoded(Record(40));
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Each problem is the start of the expected message and is matched as a substring, so the
    // exact byte offset of a truncation may vary. The last case is a single byte over the size
    // limit.
    const Case cases[] = {
        {"root class renamed", renamedRoot, "cannot be decoded (the root is a GameDatb, not a GameData)"},
        {"cut short", valid.substr(0, valid.size() - 5), "cannot be decoded (truncated at byte"},
        {"empty", "", "cannot be decoded (truncated at byte 0"},
        {"another program's stream", ScratchDirectory::ReadPath(HW_TEST_FIXTURES "/save/nrbf/game_data.dat"),
         "cannot be decoded (the root is a TestData.GameData, not a GameData)"},
        {"far too large", std::string(SaveLoadData::kMaxFileBytes + 1, '\0'),
         "is too large to be a save file"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        dir.Write("Hollowick.Data", c.bytes);
        TestWorld world(kScene, In(dir));
        EXPECT_TRUE(world.log().ContainsSubstring("Save file " + SavePathIn(dir) + " " + c.problem))
            << c.name;
        EXPECT_TRUE(world.log().ContainsSubstring("; moved it to " + SavePathIn(dir) + ".corrupt-"))
            << c.name;
        EXPECT_TRUE(world.log().Contains("Default")) << c.name;
        EXPECT_EQ(world.Find<DataManager>("DataManager").Data, GameData{}) << c.name;
        const std::vector<std::string> aside = AsideNames(dir);
        // Has to stop the test on failure, since the next check reads the first element.
        ASSERT_EQ(aside.size(), 1u) << c.name;
        // Compared inside EXPECT_TRUE so that a failure does not print the whole binary content,
        // which in one case is larger than the size limit.
        EXPECT_TRUE(dir.Read(aside[0]) == c.bytes) << c.name;
        // A fresh default file now stands in the place of the one that was moved away.
        EXPECT_EQ(RecordInFile(dir), GameData{}) << c.name;
    }
}

TEST(DataManager, ARefusedWriteKeepsTheChangeInMemoryAndTheOldFileIntact) {
    ScratchDirectory dir;
    dir.Write("Hollowick.Data", Encoded(Record(10)));
    TestWorld world(kScene, In(dir));
    DataManager& holder = world.Find<DataManager>("DataManager");
    {
        // A crash between writing the temporary and renaming it looks the same on disk.
        SafeFileFault fault(SafeFileStep::Rename);
        // The rename fails while the fault object is in scope: memory goes to 15 while the file
        // stays at 10.
        holder.Add_Coins(5);
        EXPECT_TRUE(world.log().ContainsSubstring("Cannot write the save file: " + SavePathIn(dir) +
                                                  ": cannot rename the temporary file over it"));
        EXPECT_EQ(holder.Data, Record(15));
        EXPECT_EQ(RecordInFile(dir), Record(10));
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hollowick.Data"});  // no temporary left
    }
    // The fault ended with its block, so saving again brings the file up to the 15 kept in memory.
    holder.Save();
    EXPECT_EQ(RecordInFile(dir), Record(15));
}

TEST(DataManager, ReloadWithoutAFileKeepsTheRecord) {
    ScratchDirectory dir;
    TestWorld world(kScene, In(dir));
    DataManager& holder = world.Find<DataManager>("DataManager");
    holder.Add_Coins(3);
    // Removes the file behind the holder's back, so the reload has nothing to read and must not
    // fall back to defaults, which would lose the 3 coins.
    std::filesystem::remove(SavePathIn(dir));
    holder.Load();
    EXPECT_TRUE(world.log().Contains("No File Found"));
    EXPECT_EQ(holder.Data, Record(3));
}

// Gathers the holders that exist right now. The tests do not rely on their order and tell the two
// apart by comparing with the pointer to the first.
std::vector<DataManager*> Holders(TestWorld& world) {
    std::vector<DataManager*> holders;
    world.engine().FindObjectsOfType(holders, true);
    return holders;
}

TEST(DataManager, TheFirstHolderOutlivesSceneChangesAndALaterOneStandsInForIt) {
    ScratchDirectory dir;
    TestWorld world(kScene, In(dir));
    DataManager* first = &world.Find<DataManager>("DataManager");
    first->Add_Coins(4);

    ASSERT_TRUE(world.Load(kOtherScene));
    world.Step(1);
    // The scene that replaced the holder's own contains no holder, so the one found has survived
    // the change.
    ASSERT_EQ(Holders(world), std::vector<DataManager*>{first});
    EXPECT_EQ(DataManager::Instance().get(), first);

    ASSERT_TRUE(world.Load(kScene));  // the scene again: a second holder
    world.Step(1);
    std::vector<DataManager*> holders = Holders(world);
    ASSERT_EQ(holders.size(), 2u);
    DataManager* second = holders[0] == first ? holders[1] : holders[0];
    EXPECT_EQ(DataManager::Instance().get(), first);
    EXPECT_FALSE(second->Data.has_value());
    EXPECT_EQ(world.log().Count("Default"), 1u);
    EXPECT_EQ(world.log().Count("Load From file"), 0u);

    second->Add_Coins(6);  // what a hook of the reloaded scene does
    EXPECT_EQ(first->Data, Record(10));
    EXPECT_EQ(second->GetCoins(), 10);
    EXPECT_EQ(RecordInFile(dir), Record(10));

    ASSERT_TRUE(world.Load(kOtherScene));  // the stand-in goes with its scene
    world.Step(1);
    EXPECT_EQ(Holders(world), std::vector<DataManager*>{first});
}

TEST(DataManager, AStandInTakesOverWhenTheOwnerIsDestroyed) {
    ScratchDirectory dir;
    TestWorld world(kScene, In(dir));
    DataManager* first = &world.Find<DataManager>("DataManager");
    first->Add_Coins(4);
    ASSERT_TRUE(world.Load(kScene));
    world.Step(1);
    std::vector<DataManager*> holders = Holders(world);
    ASSERT_EQ(holders.size(), 2u);
    DataManager* second = holders[0] == first ? holders[1] : holders[0];

    Destroy(first->sceneObject());
    world.Step(1);
    second->Add_Coins(1);
    EXPECT_EQ(DataManager::Instance().get(), second);
    EXPECT_EQ(second->Data, Record(5));
    EXPECT_EQ(RecordInFile(dir), Record(5));
}

TEST(DataManager, TheRunnerWritesTheSaveFileOnItsFirstRun) {
    ScratchDirectory dir;
    // Runs the built program for two frames without a window, with its data and log in the scratch
    // directory. The same command is used twice, so the second run finds the first one's save.
    const std::string command = std::string(HW_HOLLOWICK_EXE) + " --headless --scene-file " +
                                HW_TEST_FIXTURES + "/save/data_manager.json --data-dir " + dir.path() +
                                " --frames 2 --log " + dir.Join("run.log") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(dir.Read("Hollowick.Data"),
              ScratchDirectory::ReadPath(HW_TEST_FIXTURES "/save/default.Hollowick.Data"));
    EXPECT_NE(dir.Read("run.log").find("Default\n"), std::string::npos);

    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_NE(dir.Read("run.log").find("Load From file\n"), std::string::npos);
    // Loading a default record and exiting leaves the bytes of the file as they were.
    EXPECT_EQ(dir.Read("Hollowick.Data"),
              ScratchDirectory::ReadPath(HW_TEST_FIXTURES "/save/default.Hollowick.Data"));
}

}  // namespace
}  // namespace hw
