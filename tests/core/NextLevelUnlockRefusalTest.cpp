#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/DataManager.h"
#include "core/SaveFileCodec.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

// A refused write ends the operation before the reload; announcing the unlock then would claim
// progress that is not on disk.
TEST(NextLevelUnlock, ARefusedWriteLogsTheRefusalAndNoUnlock) {
    ScratchDirectory dir;
    TestWorldOptions options;
    options.dataDir = dir.path();
    TestWorld world("fixtures/save/data_manager.json", options);
    ASSERT_TRUE(world.loaded());
    DataManager& holder = world.Find<DataManager>("DataManager");
    {
        SafeFileFault fault(SafeFileStep::Rename);
        holder.NextLevelUnlock();
    }
    EXPECT_TRUE(world.log().ContainsSubstring("Cannot write the save file: " + dir.Join("Hollowick.Data")));
    EXPECT_EQ(world.log().Count("Activity Unlocked"), 0u);
    ASSERT_TRUE(holder.Data.has_value());
    EXPECT_EQ(holder.Data->UnlockLevel, 1) << "the change stays in memory";
    const std::string bytes = dir.Read("Hollowick.Data");
    const std::optional<GameData> onDisk =
        SaveFileCodec::Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->UnlockLevel, 0) << "the file keeps the old record";

    holder.NextLevelUnlock();  // written this time: levels differ now, so nothing rises
    EXPECT_EQ(world.log().Count("Activity Unlocked"), 1u);
}

}  // namespace
}  // namespace hw
