#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Picture.h"
#include "app/RunHollowick.h"

namespace {

using hw::test::Picture;
using hw::test::RunHollowick;
using hw::test::RunResult;

std::string TempDir(const std::string& name) { return hw::test::ScratchDir("desktop-" + name); }

const std::string kFixtures = HW_SOURCE_DIR "/tests/app/fixtures";

TEST(DesktopRunner, HeadlessScreenshotShowsSkyAboveTheHorizon) {
    const std::string dir = TempDir("sky");
    const RunResult r =
        RunHollowick("--headless --frames 3 --size 320x180 --scene-file '" + kFixtures +
                     "/empty.json' --data-dir '" + dir + "' --screenshot '" + dir + "/sky.png'");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p;
    ASSERT_TRUE(p.Load(dir + "/sky.png")) << r.output;
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 180);
    // Without a camera the view looks slightly down at the origin: blue sky on top, grey ground below.
    const auto top = p.At(160, 2), bottom = p.At(160, 175);
    EXPECT_GT(top.b, top.r + 40) << "sky should be blue";
    EXPECT_LT(std::abs(bottom.b - bottom.r), 30) << "ground haze should be grey";
    EXPECT_LT(bottom.b, top.b);
}

TEST(DesktopRunner, RendersMeshesThroughTheSceneCameraAndCullsByLayer) {
    const std::string dir = TempDir("render");
    const RunResult r =
        RunHollowick("--headless --frames 2 --size 320x180 --scene-file '" + kFixtures +
                     "/render_check.json' --data-dir '" + dir + "' --screenshot '" + dir + "/rc.png'");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p;
    ASSERT_TRUE(p.Load(dir + "/rc.png")) << r.output;
    // The camera at (0, 1, -6) looks along +z with a 60° vertical field: the red box at the origin
    // fills the middle; two equal green boxes 20 units ahead sit 6 units left and right, i.e. 47 pixels
    // either side of the centre. The right one is on the "Detail" layer, culled beyond 15 units.
    const auto red = p.At(160, 90);
    EXPECT_GT(red.r, 120) << "lit red box in the middle";
    EXPECT_LT(red.g, 60);
    EXPECT_LT(red.b, 60);
    const auto kept = p.At(113, 90), culled = p.At(207, 90);
    EXPECT_GT(kept.g, kept.r + 80) << "the far box on a layer without a cull distance is drawn";
    EXPECT_LT(culled.g, culled.b) << "the far box on the culled layer is not drawn (sky behind it)";
    const auto sky = p.At(160, 5), ground = p.At(160, 170);
    EXPECT_GT(sky.b, sky.r + 40) << "sky above the horizon";
    EXPECT_GT(ground.r, ground.b) << "brown ground below it";

    // The HUD canvas at one pixel per unit: a blue panel 4 pixels in from the top-left corner, a
    // magenta one top-right under a panel group at opacity 0, and white text on a black box
    // bottom-left.
    const auto panel = p.At(20, 15);
    EXPECT_EQ(panel.r, 0);
    EXPECT_EQ(panel.g, 0);
    EXPECT_EQ(panel.b, 255);
    const auto hidden = p.At(296, 15);
    EXPECT_GT(hidden.g, 150) << "an image under a transparent panel group is not drawn";
    int bright = 0, dark = 0;
    for (int y = 146; y < 176; ++y)
        for (int x = 4; x < 124; ++x) (p.At(x, y).r > 160 ? bright : dark) += 1;
    EXPECT_GT(bright, 100) << "the label's glyphs";
    EXPECT_GT(dark, bright) << "the box behind them";
}

TEST(DesktopRunner, ScreenshotSeriesIsTakenOnTheFixedClock) {
    const std::string dir = TempDir("series");
    // 1 s of fixed 1/60 s frames with a shot every 0.25 s: frames 15, 30, 45 and 60.
    const RunResult r = RunHollowick("--headless --frames 60 --size 64x36 --scene-file '" + kFixtures +
                                     "/empty.json' --data-dir '" + dir +
                                     "' --screenshot-every 0.25 --screenshot-dir '" + dir + "/shots'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/shots"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000015.png", "frame-000030.png", "frame-000045.png",
                                               "frame-000060.png"}));
    EXPECT_NE(r.output.find("Wrote 4 screenshots to " + dir + "/shots"), std::string::npos) << r.output;
}

TEST(DesktopRunner, AutoplayWalksPushesAndStrikesThroughTheDemo) {
    const std::string dir = TempDir("demo");
    const RunResult r = RunHollowick("--headless --autoplay --frames 420 --scene-file '" HW_SOURCE_DIR
                                     "/content/scenes/Demo.json' --data-dir '" +
                                     dir + "' --dump-state '" + dir + "/out.json'");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* line : {"Demo: walk to Dragable", "Demo: push Dragable", "Demo: strike TrainingTarget"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    std::ifstream in(dir + "/out.json");
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << r.output;
    auto positionOf = [&](const std::string& name) {
        for (const auto& o : dump["objects"])
            if (o["name"] == name)
                return std::array<float, 3>{o["position"][0], o["position"][1], o["position"][2]};
        ADD_FAILURE() << name << " missing";
        return std::array<float, 3>{};
    };
    const auto hero = positionOf("Main_Player"), crate = positionOf("Crate"),
               target = positionOf("TrainingTarget");
    // The crate starts at (0.5, 0.5, 5); at 7 s the scripted player is striking beside the target
    // (the strike step runs from about 5.5 to 8 s; the tour's run to "Checkpoint_Far" is passed over
    // in this scene, which has none).
    EXPECT_GT(std::hypot(crate[0] - 0.5f, crate[2] - 5.0f), 1.0f) << "the crate was pushed";
    EXPECT_FLOAT_EQ(crate[1], 0.5f);
    EXPECT_LT(std::hypot(hero[0] - target[0], hero[2] - target[2]), 2.5f) << "the hero reached the target";
}

TEST(DesktopRunner, BadDesktopArgumentsExitWithStatusTwo) {
    const std::string dir = TempDir("args");
    struct Case {
        std::string args;
        const char* expected;
    };
    const Case cases[] = {
        {"--screenshot-every 2", "--screenshot-every and --screenshot-dir go together"},
        {"--screenshot-dir '" + dir + "'", "--screenshot-every and --screenshot-dir go together"},
        {"--screenshot-every 0 --screenshot-dir x", "--screenshot-every needs a number of seconds > 0"},
        {"--screenshot-every soon --screenshot-dir x", "--screenshot-every needs a number of seconds > 0"},
        {"--screenshot", "--screenshot needs a file"},
        {"--screenshot '" + dir + "/absent/shot.png'", "cannot write the screenshot: no folder"},
        {"--size 640", "--size needs WIDTHxHEIGHT"},
        {"--size 8x8", "--size needs WIDTHxHEIGHT"},
        {"--size 640x-1", "--size needs WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunHollowick("--headless --frames 1 --scene-file '" + kFixtures +
                                         "/empty.json' " + "--data-dir '" + dir + "' " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
