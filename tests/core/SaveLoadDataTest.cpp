/*
 * Checks where the save file lives and what happens when its place is empty, taken by a directory,
 * or not defined at all. The SaveLoadData calls take no path; they follow the data directory given
 * to the Engine, so each test constructs its Engine before making them.
 */
#include "core/SaveLoadData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

TEST(SaveLoadData, ThePathIsTheDataDirectoryFollowedByTheFileName) {
    ScratchDirectory dir;
    EngineOptions options;
    options.dataDir = dir.path();
    Engine engine(options);
    EXPECT_EQ(SaveLoadData::SavePath(), dir.path() + "/Hollowick.Data");
}

TEST(SaveLoadData, OnlyARegularFileCounts) {
    ScratchDirectory dir;
    EngineOptions options;
    options.dataDir = dir.path();
    Engine engine(options);
    LogCapture capture;
    EXPECT_FALSE(SaveLoadData::FileCheck());
    EXPECT_FALSE(SaveLoadData::LoadData());
    EXPECT_TRUE(capture.Contains("No File Found"));

    std::filesystem::create_directory(dir.Join("Hollowick.Data"));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // directory is moved.
    std::ofstream(dir.Join("Hollowick.Data") + "/keep.txt") << "mine";
    EXPECT_FALSE(SaveLoadData::FileCheck());
    // A directory in the way is not removed: it is moved aside whole, and the record written fresh.
    EXPECT_TRUE(SaveLoadData::SaveData(GameData{}));
    EXPECT_TRUE(SaveLoadData::FileCheck());
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // rfind from position 0 can match only at the start of the name; what follows the prefix
        // is left open.
        if (entry.path().filename().string().rfind("Hollowick.Data.corrupt-", 0) != 0) continue;
        ++setAside;
        EXPECT_TRUE(entry.is_directory());
        EXPECT_TRUE(std::filesystem::exists(entry.path() / "keep.txt"));
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_TRUE(capture.ContainsSubstring("Hollowick.Data is not a file; moved it to "));
}

TEST(SaveLoadData, WithoutADataDirectoryThereIsNoSaveFile) {
    Engine engine{EngineOptions{}};
    LogCapture capture;
    EXPECT_EQ(SaveLoadData::SavePath(), "");
    EXPECT_FALSE(SaveLoadData::FileCheck());
    EXPECT_FALSE(SaveLoadData::SaveData(GameData{}));
    EXPECT_TRUE(capture.Contains("Cannot write the save file: there is no persistent-data directory"));
    // An empty directory joined to the file name would give this path at the root of the file
    // system.
    EXPECT_FALSE(std::filesystem::exists("/Hollowick.Data"));
}

}  // namespace
}  // namespace hw
