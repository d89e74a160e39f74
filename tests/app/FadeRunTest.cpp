/*
 * Plays recorded input through the Sandbox scene and checks the screen fade from outside and
 * inside. The first test has the runner write a series of screenshots and judges chosen frames by
 * their mean brightness; the second reads object fields and positions after the run to see that
 * held input takes effect once the fade is over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stb/stb_image.h>

#include "app/SandboxRun.h"

namespace {

using hw::test::RunSandbox;
using hw::test::SandboxRun;

/// The mean of the red, green and blue values of a PNG's pixels (0 black … 255 white); -1 when it
/// cannot be read.
double MeanBrightness(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The last argument makes stb deliver three channels whatever the file holds, so the count
    // below is width * height * 3 and the file's own channel number is not needed.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) return -1.0;
    double sum = 0.0;
    const std::size_t count = static_cast<std::size_t>(width) * height * 3;
    for (std::size_t i = 0; i < count; ++i) sum += pixels[i];
    stbi_image_free(pixels);
    return sum / static_cast<double>(count);
}

TEST(FadeRun, TheScreenFaderDarkensThePictureAtTheStartAndThroughAPitDeath) {
    const std::string dir = hw::test::ScratchDir("fade-shots");
    const hw::test::RunResult r = hw::test::RunHollowick(
        "--headless --scene Sandbox --frames 480 --size 320x180 --data-dir '" + dir + "/data' --input '" +
        HW_TEST_FIXTURES "/sandbox/pit_respawn.jsonl' --screenshot-every 0.5 --screenshot-dir '" + dir +
        "/shots'");
    ASSERT_EQ(r.status, 0) << r.output;
    struct Moment {
        const char* what;
        int frame;
        bool dark;
    };
    // A shot every 0.5 s of 1/60 s frames means one every 30 frames, so a frame listed here must
    // be a multiple of 30, up to the 480 that are run.
    const Moment moments[] = {
        {"the level starts behind the opening fade", 30, true},
        {"the opening fade has cleared", 120, false},
        {"running towards the pit", 240, false},
        {"dead in the pit: faded to black", 390, true},
        {"respawned and faded back in", 480, false},
    };
    for (const Moment& m : moments) {
        char name[32];
        std::snprintf(name, sizeof name, "/shots/frame-%06d.png", m.frame);
        const double brightness = MeanBrightness(dir + name);
        // This has to stop the test: the -1 of an unreadable picture would otherwise pass the
        // limit for a dark one.
        ASSERT_GE(brightness, 0.0) << m.what << ": no picture " << name;
        if (m.dark)
            EXPECT_LT(brightness, 8.0) << m.what;
        else
            EXPECT_GT(brightness, 60.0) << m.what;
    }
    std::filesystem::remove_all(dir);
}

TEST(FadeRun, AThumbPutOnTheStickDuringTheOpeningFadeSteersOnceTheFadeLetsGo) {
    const SandboxRun run = RunSandbox("stick_during_fade", 190);
    ASSERT_EQ(run.status, 0) << run.output;
    // The overlay must have released input by the last frame, or the two checks below would say
    // nothing about steering after the fade.
    EXPECT_EQ(run.Fields("ScreenFader", "FadeOverlay")["blocksInput"], false);
    EXPECT_GT(run.Position("Main_Player", 2), 3.0f) << "the hero ran forward";
    EXPECT_GT(run.Fields("HUD/ControlsGroup/JoystickArea", "Joystick")["value"][1].get<float>(), 0.9f);
}

}  // namespace
