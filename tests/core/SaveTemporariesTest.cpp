#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "core/DataManager.h"
#include "core/SaveFileCodec.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

// A write killed between creating its temporary and renaming it leaves ".Hollowick.Data.tmp-PID-N"
// behind; without a clean-up every such crash would leave another one in the player's data folder.
TEST(SaveFileTemporaries, TheHolderRemovesThoseOfKilledWritersWhenItOpensTheFile) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string stale = ".Hollowick.Data.tmp-" + std::to_string(dead) + "-0";
    const std::string live = ".Hollowick.Data.tmp-" + std::to_string(::getppid()) + "-3";  // a writer at work

    for (const bool existingSave : {false, true}) {
        ScratchDirectory dir;
        dir.Write(stale, "partial");
        dir.Write(live, "partial");
        if (existingSave) {
            const std::vector<std::uint8_t> bytes = SaveFileCodec::Encode(GameData{});
            dir.Write("Hollowick.Data", std::string(bytes.begin(), bytes.end()));
        }
        TestWorldOptions options;
        options.dataDir = dir.path();
        TestWorld world("fixtures/save/data_manager.json", options);
        ASSERT_TRUE(world.loaded());
        EXPECT_TRUE(world.log().Contains(existingSave ? "Load From file" : "Default"));
        EXPECT_FALSE(std::filesystem::exists(dir.Join(stale))) << "existing save: " << existingSave;
        EXPECT_TRUE(std::filesystem::exists(dir.Join(live))) << "existing save: " << existingSave;
        EXPECT_TRUE(std::filesystem::exists(dir.Join("Hollowick.Data"))) << "existing save: " << existingSave;
    }
}

}  // namespace
}  // namespace hw
