/*
 * Checks how a camera's clip planes and per-layer cull distances are chosen from a list of quality
 * tiers, and how the distances are published as fractions for the renderer. Most scenes are built
 * by splicing a settings array into one small camera object. Where a quality level matters, it is
 * set after the world is built and before the first frame, which is when the pick is made. Later
 * tests cover lists that must change nothing, a second component writing to the same camera, and
 * the culling of actual renderers.
 */
#include "camera/LayerCullDistances.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestWorld.h"
#include "camera/CameraManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace hw {
namespace {

// Points the world at content with its own quality tiers, for the tests that choose a level.
// HW_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation.
TestWorldOptions SixTiers() {
    TestWorldOptions options;
    options.contentRoot = HW_SOURCE_DIR "/tests/camera/fixtures/tiers";
    return options;
}

// The settings text must be a complete JSON array, brackets included. The camera's own values,
// 0.5, 400 and 7 for Detail, which is layer 11, are what the tests look for when a list must leave
// the camera unchanged.
std::string CameraWith(const std::string& settings) {
    return R"({"format": 1, "objects": [
    { "name": "View", "components": [
        { "type": "Camera", "nearClipPlane": 0.5, "farClipPlane": 400, "layerCullDistances": { "Detail": 7 } },
        { "type": "LayerCullDistances", "settings": )" +
           settings + R"( } ] } ]})";
}

const char* const kTwoTiers = R"([
    { "minimumQualitySetting": 0, "nearPlane": 1, "farPlane": 101 },
    { "minimumQualitySetting": 3, "nearPlane": 0.5, "farPlane": 200.5 } ])";

TEST(LayerCullDistances, PicksTheHighestTierTheQualityLevelReaches) {
    struct Case {
        const char* name;
        const char* settings;
        int quality;
        int picked;
    };
    // The pick is the entry with the highest minimum that does not exceed the quality level. With
    // minimums 4, 0 and 2 at level 3, the 4 is out of reach and 2 beats 0, so index 2 wins; with
    // 1, 1 and 4 the two equal entries tie and index 0 stays.
    const Case cases[] = {
        {"below 3 the first entry", kTwoTiers, 2, 0},
        {"at 3 the second", kTwoTiers, 3, 1},
        {"above 3 the second", kTwoTiers, 5, 1},
        {"none qualifies: entry 0 anyway", R"([{ "minimumQualitySetting": 2 }])", 1, 0},
        {"a tie goes to the earlier entry",
         R"([{ "minimumQualitySetting": 1 }, { "minimumQualitySetting": 1 }, { "minimumQualitySetting": 4 }])",
         3, 0},
        {"order in the list does not matter",
         R"([{ "minimumQualitySetting": 4 }, { "minimumQualitySetting": 0 }, { "minimumQualitySetting": 2 }])",
         3, 2},
    };
    RegisterAllTypes();
    for (const Case& c : cases) {
        // Each case gets a fresh world, so the component starts again and picks under that case's
        // level.
        TestWorld world(CameraWith(c.settings), SixTiers());
        ASSERT_TRUE(world.loaded()) << c.name;
        RenderWorld::Current().SetQualityLevel(c.quality);
        world.Step(1);
        EXPECT_EQ(world.Find<LayerCullDistances>("View").pickedSetting, c.picked) << c.name;
    }
}

TEST(LayerCullDistances, AppliesTheChosenTierSphericallyAndPublishesFractionsOfTheClipRange) {
    RegisterAllTypes();
    TestWorld world(CameraWith(R"([
        { "minimumQualitySetting": 0, "nearPlane": 1, "farPlane": 101, "distances": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20] },
        { "minimumQualitySetting": 3, "nearPlane": 0.5, "farPlane": 200.5,
          "distances": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 150] } ])"),
                    SixTiers());
    // Level 4 reaches the minimum of 3, so the second entry applies and the 20 in the first must
    // not show up anywhere.
    RenderWorld::Current().SetQualityLevel(4);
    world.Step(1);
    const Camera& camera = world.Find<Camera>("View");
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 200.5f);
    EXPECT_TRUE(camera.layerCullSpherical);
    EXPECT_FLOAT_EQ(camera.CullDistance(11), 50.0f);
    EXPECT_FLOAT_EQ(camera.CullDistance(12), 150.0f);
    EXPECT_FLOAT_EQ(camera.CullDistance(3), 200.5f) << "0 is the far plane";
    // The span only views the array held by the render world, so it is read while that world is
    // still alive.
    const std::span<const float> published =
        RenderWorld::Current().GetGlobalFloatArray("_LayerCullDistances");
    // An assertion, because the lines below index up to 31; the entry lists only 13 distances, yet
    // 32 layers are published.
    ASSERT_EQ(published.size(), 32u);
    // The clip range is 200.5 - 0.5 = 200, so 50 becomes 0.25 and 150 becomes 0.75. The near plane
    // shortens the range but is not taken off the distance itself.
    EXPECT_FLOAT_EQ(published[11], 0.25f);
    EXPECT_FLOAT_EQ(published[12], 0.75f);
    // A layer beyond the end of the authored list is published as 0, the value that stands for no
    // distance of its own.
    EXPECT_FLOAT_EQ(published[31], 0.0f);
}

TEST(LayerCullDistances, WithoutEntriesTheCameraIsUnchangedAndNothingIsPublished) {
    RegisterAllTypes();
    TestWorld world(CameraWith("[]"), SixTiers());
    world.Step(2);
    const Camera& camera = world.Find<Camera>("View");
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 400.0f);
    EXPECT_FALSE(camera.layerCullSpherical);
    EXPECT_FLOAT_EQ(camera.CullDistance(11), 7.0f);
    // A name that was never published reads back as an empty span, which tells it apart from 32
    // zeros.
    EXPECT_TRUE(RenderWorld::Current().GetGlobalFloatArray("_LayerCullDistances").empty());
    EXPECT_TRUE(world.log().entries().empty()) << "an empty list is not a problem";
}

// A clip range of 5 - 5 = 0 would leave the published fractions dividing by zero, so the whole
// entry is dropped before the camera is touched.
TEST(LayerCullDistances, EqualClipPlanesAreRefusedWithALineAndChangeNothing) {
    RegisterAllTypes();
    TestWorld world(CameraWith(R"([{ "nearPlane": 5, "farPlane": 5, "distances": [3] }])"), SixTiers());
    world.Step(1);
    const Camera& camera = world.Find<Camera>("View");
    EXPECT_FLOAT_EQ(camera.farClipPlane, 400.0f);
    EXPECT_FLOAT_EQ(camera.CullDistance(11), 7.0f);
    EXPECT_TRUE(RenderWorld::Current().GetGlobalFloatArray("_LayerCullDistances").empty());
    // The line names both the object and the index of the entry, so an author can find the one to
    // correct.
    EXPECT_TRUE(world.log().ContainsSubstring("LayerCullDistances on View: settings[0]: the far plane"));
}

// The gameplay camera manager also sets the gameplay camera's cull distances; on one camera the
// setting made later stays in force. Start hooks run in hierarchy order, so the order of the two
// objects decides which is later.
TEST(LayerCullDistances, WithTheCameraManagerOnTheSameCameraTheLaterSettingStays) {
    RegisterAllTypes();
    const std::string camera = R"({ "id": "brain", "name": "Main Camera", "components": [
        { "type": "Camera" }, { "type": "CameraBrain" },
        { "type": "LayerCullDistances", "settings": [ { "distances": { "Detail": 80, "Environment": 90 } } ] } ] })";
    // This scene has no GameManager object, so the manager is told not to initialise from one.
    const std::string manager = R"({ "name": "CameraManager", "components": [
        { "type": "CameraManager", "InitFromGameManager": false, "CameraBrain": { "object": "brain" } } ] })";
    struct Case {
        const char* name;
        std::string objects;
        float detail;
        float environment;
    };
    // When the manager comes last, Environment ends at 0 rather than 90: it replaces the distances
    // of the other layers too, not just the one for Detail.
    const Case cases[] = {
        {"the manager starts later", camera + "," + manager, CameraManager::kDetailCullDistance, 0.0f},
        {"the quality settings start later", manager + "," + camera, 80.0f, 90.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [)" + c.objects + "]}");
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(2);
        const Camera& cam = world.Find<Camera>("Main Camera");
        // The raw array is read here because CullDistance turns a 0 into the far plane, which
        // would hide that the manager cleared the Environment entry.
        EXPECT_FLOAT_EQ(cam.layerCullDistances[11], c.detail) << c.name;
        EXPECT_FLOAT_EQ(cam.layerCullDistances[12], c.environment) << c.name;
        EXPECT_TRUE(cam.layerCullSpherical) << c.name << ": the manager leaves the measure alone";
    }
}

// What the renderer reads: an object on a layer is drawn while it lies within the published fraction
// of the camera's depth range, measured spherically when the camera asks for it.
TEST(LayerCullDistances, ThePublishedDistancesCullRenderersAsTheRendererReadsThem) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "View", "components": [
            { "type": "Camera", "isMain": true },
            { "type": "LayerCullDistances", "settings": [
                { "nearPlane": 1, "farPlane": 101, "distances": { "Detail": 20 } } ] } ] },
        { "name": "Near", "layer": "Detail", "position": [0, 0, 19],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] },
        { "name": "Far", "layer": "Detail", "position": [0, 0, 21],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] },
        { "name": "Aside", "layer": "Detail", "position": [15, 0, 15],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] },
        { "name": "FarOther", "layer": "Environment", "position": [0, 0, 90],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] } ]})");
    world.Step(1);
    const Camera& camera = world.Find<Camera>("View");
    // Fetched after the step, since the array is published during that first frame.
    const std::span<const float> published =
        RenderWorld::Current().GetGlobalFloatArray("_LayerCullDistances");
    struct Case {
        const char* object;
        bool drawn;
    };
    // "Aside" is 15 deep but 21.2 away: the spherical measure culls it.
    const Case cases[] = {{"Near", true}, {"Far", false}, {"Aside", false}, {"FarOther", true}};
    for (const Case& c : cases)
        EXPECT_EQ(camera.WithinPublishedCullDistance(world.Find<MeshRenderer>(c.object), published), c.drawn)
            << c.object;
}

}  // namespace
}  // namespace hw
