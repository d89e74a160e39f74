#include "core/SaveLoadData.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_FALSE(SaveLoadData::FileCheck());
    EXPECT_FALSE(SaveLoadData::SaveData(GameData{}));  // a directory is in the way: refused, not removed
    EXPECT_TRUE(std::filesystem::is_directory(dir.Join("Hollowick.Data")));
}

TEST(SaveLoadData, WithoutADataDirectoryThereIsNoSaveFile) {
    Engine engine{EngineOptions{}};
    LogCapture capture;
    EXPECT_EQ(SaveLoadData::SavePath(), "");
    EXPECT_FALSE(SaveLoadData::FileCheck());
    EXPECT_FALSE(SaveLoadData::SaveData(GameData{}));
    EXPECT_TRUE(capture.Contains("Cannot write the save file: there is no persistent-data directory"));
    EXPECT_FALSE(std::filesystem::exists("/Hollowick.Data"));
}

}  // namespace
}  // namespace hw
