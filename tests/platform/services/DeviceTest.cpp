/*
 * Exercises the device service reached through Device::Current(): the screen size it shares with
 * the input system, the sleep timeout it stores, and the handling of links given to OpenURL. The
 * link tests install a shell script as the opener. It leaves a file in a scratch directory, so a
 * started opener shows as a file that appears and a refusal as one that stays absent.
 */
#include "platform/services/Device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

TEST(Device, ReportsTheScreenInTouchPixelsAndKeepsTheSleepTimeout) {
    TestWorld world;
    Device& device = Device::Current();
    EXPECT_EQ(&device, &world.engine().GetSystem<Device>());
    world.input().SetScreenSize(1920, 1080);
    world.Step(1);
    EXPECT_EQ(device.screenWidth(), world.input().screenWidth());
    EXPECT_EQ(device.screenWidth(), 1920);
    EXPECT_EQ(device.screenHeight(), 1080);
    EXPECT_EQ(device.sleepTimeout(), Device::kSleepSystemSetting);
    device.SetSleepTimeout(Device::kSleepNever);
    // The literal -1 pins the value of kSleepNever itself, not only that the setter stored it.
    EXPECT_EQ(device.sleepTimeout(), -1);
}

/// An opener that writes its argument count and arguments, one per line, beside itself.
std::string WriteRecordingOpener(const ScratchDirectory& dir) {
    const std::string path = dir.Join("opener.sh");
    // The script writes to opened.tmp and renames it to opened when done. WaitForFile polls for
    // existence alone, so without the rename it could read a half-written file.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << dir.Join("opened.tmp")
                        << "\"\nmv \"" << dir.Join("opened.tmp") << "\" \"" << dir.Join("opened") << "\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The opener runs in its own process, so the result is polled for, at most 500 times 10 ms, about
// five seconds. On a timeout the stream does not open and the text comes back empty, which fails
// the caller's comparison instead of hanging.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Device, WithADisplayALinkGoesToTheOpenerAsOneArgumentNeverThroughAShell) {
    ScratchDirectory dir;
    TestWorld world;
    Device& device = Device::Current();
    device.SetLinkOpener(WriteRecordingOpener(dir));
    device.SetDisplay(true);
    // Quotes, spaces and shell syntax stay inside the one argument; a shell would have run `touch`.
    const std::string link = "https://example.org/a b?q='x'&r=\"$(touch " + dir.Join("ran") + ")\";ls";
    device.OpenURL(link);
    EXPECT_TRUE(world.log().Contains("Open link: " + link));
    EXPECT_EQ(WaitForFile(dir.Join("opened")), "1\n" + link + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Join("ran")));
}

TEST(Device, HeadlessALinkIsOnlyLoggedAndBadLinksAndOpenersAreReported) {
    ScratchDirectory dir;
    TestWorld world;
    Device& device = Device::Current();
    device.SetLinkOpener(WriteRecordingOpener(dir));
    EXPECT_FALSE(device.display()) << "a test engine has no display";
    device.OpenURL("https://example.org/store");
    EXPECT_TRUE(world.log().Contains("Open link: https://example.org/store"));
    // Absence can only be checked after giving a wrongly started script time to write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir.Join("opened"))) << "nothing was started";

    device.SetDisplay(true);
    world.log().Clear();
    device.OpenURL("--help");
    device.OpenURL("https://example.org/\nsecond line");
    // The log was cleared above, so the count of two covers just these links: one starts with a
    // dash, the other holds a newline.
    EXPECT_EQ(world.log().Count("Open link: refused a link that starts with '-' or holds control characters"),
              2u);
    device.OpenURL("");
    EXPECT_TRUE(world.log().Contains("Open link: ")) << "an empty link is logged and opens nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir.Join("opened")));

    device.SetLinkOpener(dir.Join("no-such-opener"));
    device.OpenURL("https://example.org/");
    EXPECT_TRUE(
        world.log().ContainsSubstring("Open link: cannot start " + dir.Join("no-such-opener") + ": "));
}

}  // namespace
}  // namespace hw
