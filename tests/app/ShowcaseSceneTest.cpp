// The Showcase scene: the sky camera, smart objects on uneven ground and on a slope, the nine-part
// gate as the tool left it, and the character showcase controls, in the real scene file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunHollowick.h"
#include "TestWorld.h"
#include "camera/LayerCullDistances.h"
#include "camera/SkyCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "worldbuilding/MegaSmartObject.h"

namespace hw {
namespace {

// One test copies this file before letting the tool write to it, so the checked-in scene stays as
// it is.
const std::string kShowcase = HW_SOURCE_DIR "/content/scenes/Showcase.json";

TEST(ShowcaseScene, TheLevelIsDressedAndTheCameraFlies) {
    RegisterAllTypes();
    TestWorld world(kShowcase);
    ASSERT_TRUE(world.loaded());
    world.Step(2);

    // Crates seated on the mounds stand above the meadow; lamps on the slope lean with it.
    for (int i = 1; i <= 6; ++i)
        EXPECT_GT(world.Object("CrateRing/Crate" + std::to_string(i)).transform().position().y, 0.05f) << i;
    // For a unit up vector, y is the cosine of the tilt, so 0.999 stands for about 2.6 degrees. An
    // upright lamp would give 1 and fail.
    EXPECT_LT(world.Object("LampRing/Lamp1").transform().up().y, 0.999f) << "tilted to the slope";

    const MegaSmartObject& gate = world.Find<MegaSmartObject>("Gate");
    // This must be an assertion that stops the test, because the next line follows the reference.
    ASSERT_TRUE(gate.generated) << "the scene was reset by the tool";
    EXPECT_EQ(gate.generated->sceneObject().name(), "Generated");
    ASSERT_TRUE(gate.parts.center);
    EXPECT_GT(gate.bounds.size().x, 3.9f);

    const Camera& camera = world.Find<Camera>("Sky Camera");
    EXPECT_TRUE(camera.layerCullSpherical);
    EXPECT_GT(camera.CullDistance(11), 0.0f);
    EXPECT_FALSE(RenderWorld::Current().GetGlobalFloatArray("_LayerCullDistances").empty());

    // The focus point is copied before the key goes down, so the later comparison has a fixed
    // starting value.
    const Vec3 start = world.Find<SkyCamera>("Sky Camera").focusPoint();
    // The key is never released, so it counts as held through all 30 steps and the flight adds up
    // to more than one unit along z.
    world.input().KeyDown(KeyCode::UpArrow);
    world.Step(30);
    EXPECT_GT(world.Find<SkyCamera>("Sky Camera").focusPoint().z, start.z + 1.0f) << "the arrow keys fly it";
}

// Runs the tool's reset on a scratch copy and expects it to find nothing to change. A failure
// means the scene file was edited, or the generating code altered, without resetting the scene
// afterwards.
TEST(ShowcaseScene, TheCheckedInSceneIsAlreadyReset) {
    const std::string dir = test::ScratchDir("showcase-reset");
    const std::string copy = dir + "/Showcase.json";
    std::filesystem::copy_file(kShowcase, copy);
    const std::string command = std::string("'") + HW_TOOL_EXE + "' reset '" + copy + "' --content '" +
                                HW_SOURCE_DIR "/content' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // The raw wait status is compared, and it is 0 only for a normal exit with code 0.
    EXPECT_EQ(pclose(pipe), 0) << output;
    // The message begins with the path as given on the command line, so it is built from copy.
    // Matching the whole output also rules out extra warnings.
    EXPECT_EQ(output, copy + ": 1 component reset, nothing changed\n");
    std::filesystem::remove_all(dir);
}

TEST(ShowcaseScene, RunsHeadlessFromTheBuildListAndTheColourButtonWorks) {
    const std::string dir = test::ScratchDir("showcase-run");
    const test::RunResult run =
        test::RunHollowick("--headless --scene Showcase --frames 40 --input '" HW_SOURCE_DIR
                           "/docs/shots/showcase-input.jsonl' --dump-state '" +
                           dir + "/state.json'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dir + "/state.json");
    // Parsing throws on an empty or broken file here, which ends the test as a failure before any
    // lookup.
    const Json state = Json::parse(in);
    // This stays false unless a Light component on CharLight is found, so a renamed object or a
    // missing component fails the test as well. The light must be both enabled and have its green
    // channel, index 1, at exactly 1.
    bool lit = false;
    for (const Json& object : state["objects"])
        if (object["path"] == "CharLight")
            for (const Json& c : object["components"])
                if (c["type"] == "Light")
                    lit = c["enabled"].get<bool>() && c["fields"]["color"][1].get<float>() == 1.0f;
    EXPECT_TRUE(lit) << "the teal swatch lit the character light";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hw
