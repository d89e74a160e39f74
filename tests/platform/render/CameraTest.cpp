/*
 * Covers which renderers a camera draws by layer and distance, the conversions between screen and
 * world, the choice of the main camera, and the quality and global shader settings held by
 * RenderWorld. Most tests describe a scene as JSON text, load it into a TestWorld and query the
 * components found by object name. Bad content is tested through the same loading path, where it
 * must both fail the load and log a message. Later tests change settings on the live objects and
 * read them back.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

namespace hw {
namespace {

// Builds the JSON for one box object at (x, 0, z). The name and layer are inserted as they are, so
// they must not contain characters that JSON needs escaped.
std::string Box(const std::string& name, const std::string& layer, float x, float z) {
    return R"({ "name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": [)" + std::to_string(x) +
           ", 0, " + std::to_string(z) +
           R"(], "components": [{ "type": "MeshRenderer", "mesh": "primitive:Box" }] })";
}

TEST(CameraCulling, EachLayerHasItsOwnDistanceWithZeroMeaningTheFarPlane) {
    // The camera has no position or rotation of its own, so a box's z is its depth and x moves it
    // sideways. Ground has no entry in layerCullDistances and therefore counts as 0.
    const std::string scene =
        R"({"format": 1, "objects": [
        { "name": "Cam", "components": [{ "type": "Camera", "farClipPlane": 100,
            "layerCullDistances": { "Detail": 35, "Props": 60 } }] },)" +
        Box("DetailNear", "Detail", 0, 30) + "," + Box("DetailFar", "Detail", 0, 40) + "," +
        Box("PropsMid", "Props", 0, 55) + "," + Box("GroundFar", "Ground", 0, 90) + "," +
        Box("GroundBeyond", "Ground", 0, 110) + "," + Box("DetailAside", "Detail", 30, 20) + "]}";
    // The expected result for one object under each way of measuring: depth along the view, or
    // straight-line distance.
    struct Case {
        const char* object;
        bool planar;
        bool spherical;
    };
    const Case cases[] = {
        {"DetailNear", true, true},      // within the layer's 35
        {"DetailFar", false, false},     // past it, though well inside the far plane
        {"PropsMid", true, true},        // another layer, another distance
        {"GroundFar", true, true},       // 0 means the far plane
        {"GroundBeyond", false, false},  // past the far plane
        {"DetailAside", true, false},    // depth 20, but 36 away in a straight line
    };
    TestWorld world(scene);
    ASSERT_TRUE(world.loaded());
    Camera& camera = world.Find<Camera>("Cam");
    for (const bool spherical : {false, true}) {
        // The flag is changed on the loaded camera, so Draws must read it at the time of the call.
        // Only DetailAside differs: √(30² + 20²) is about 36, beyond 35, while its depth is 20.
        camera.layerCullSpherical = spherical;
        for (const Case& c : cases)
            EXPECT_EQ(camera.Draws(world.Find<MeshRenderer>(c.object)), spherical ? c.spherical : c.planar)
                << c.object << (spherical ? " (spherical)" : " (planar)");
    }
}

TEST(CameraCulling, SettingDistancesReplacesAllThirtyTwo) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Cam", "components": [{ "type": "Camera", "layerCullDistances": { "Detail": 35 } }] }]})");
    Camera& camera = world.Find<Camera>("Cam");
    // Confirms that the layer named Detail has index 11 and that the content was loaded, without
    // which the replacement below would prove nothing.
    ASSERT_FLOAT_EQ(camera.CullDistance(11), 35.0f);
    // Thirteen entries, with 80 at index 12. Index 11 is 0 and the layers past the end count as 0
    // too, so the loaded 35 must disappear.
    const float fromQuality[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80};
    camera.SetLayerCullDistances(fromQuality);
    EXPECT_FLOAT_EQ(camera.CullDistance(11), camera.farClipPlane) << "the later setting wins entirely";
    EXPECT_FLOAT_EQ(camera.CullDistance(12), 80.0f);
    EXPECT_FLOAT_EQ(camera.CullDistance(31), camera.farClipPlane);
    // An index outside the layers gives the far plane and must not reach into the array.
    EXPECT_FLOAT_EQ(camera.CullDistance(-1), camera.farClipPlane);
}

TEST(CameraCulling, BadDistancesInContentAreReported) {
    struct Case {
        const char* value;
        const char* message;
    };
    // One entry for each kind of mistake. The 33 zeros are valid distances one by one, so only
    // their number is wrong.
    const Case cases[] = {
        {"{ \"Nowhere\": 3 }", "layerCullDistances.Nowhere: unknown layer"},
        {"[1, -2]", "the distance for layer 1 is negative"},
        {"[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
         "at most 32 distances, found 33"},
        {"12", "expected an array of distances or an object of layer names"},
    };
    for (const Case& c : cases) {
        TestWorld world(std::string(R"({"format": 1, "objects": [{ "name": "Cam", "components": [
            { "type": "Camera", "layerCullDistances": )") +
                        c.value + "}]}]}");
        // One bad distance fails the whole load; it is not replaced by a default.
        EXPECT_FALSE(world.loaded()) << c.value;
        EXPECT_TRUE(world.log().ContainsSubstring(c.message)) << c.value;
    }
}

TEST(CameraProjection, ScreenPointsAndRaysAgree) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Cam", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [{ "type": "Camera", "fieldOfView": 90, "nearClipPlane": 0.5 }] }]})");
    world.input().SetScreenSize(800, 400);
    world.Step(1);
    const Camera& camera = world.Find<Camera>("Cam");
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);

    // The middle pixel looks straight ahead. From x = 1, half a unit to the near plane gives the
    // expected origin at 1.5.
    const Ray centre = camera.ScreenPointToRay({400, 200});
    EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f) << "yaw 90 looks along +x";
    EXPECT_NEAR(centre.origin.x, 1.5f, 1e-5f) << "rays start on the near plane";

    // With a 90 degree vertical field of view the top edge is 45 degrees up.
    const Ray top = camera.ScreenPointToRay({400, 400});
    EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-5f);

    // Relative to the camera this is 10 ahead, 2.5 up and 2.5 to the side. Being off centre on
    // both axes, it would expose a swapped or mirrored axis.
    const Vec3 point{11, 4.5f, 0.5f};
    const Vec3 screen = camera.WorldToScreenPoint(point);
    // z is the depth along the view, not the distance, which would be about 10.6.
    // ScreenToWorldPoint needs that same depth to get back to the point.
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    const Vec3 back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(Distance(back, point), 0.0f, 1e-3f);
    const Ray through = camera.ScreenPointToRay({screen.x, screen.y});
    // Walks the ray by the distance from its origin to the point. It arrives there only if the ray
    // passes through the point and its direction has unit length.
    EXPECT_NEAR(Distance(through.GetPoint(Distance(through.origin, point)), point), 0.0f, 1e-3f);
}

TEST(CameraMain, MarkedCameraWinsThenTagAndInactiveOnesDoNotCount) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Tagged", "tag": "MainCamera", "components": [{ "type": "Camera" }] },
        { "name": "Marked", "components": [{ "type": "Camera", "isMain": true }] },
        { "name": "Plain", "components": [{ "type": "Camera" }] }]})");
    // Tagged comes first in the scene, so Marked is chosen for its flag and not for its position.
    EXPECT_EQ(Camera::main(), &world.Find<Camera>("Marked"));
    world.Object("Marked").SetActive(false);
    EXPECT_EQ(Camera::main(), &world.Find<Camera>("Tagged"));
    world.Object("Tagged").SetActive(false);
    // Plain is still active, but a camera with neither the flag nor the tag is not used as a
    // fallback.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderSettings, QualityLevelStartsAtTheProjectDefaultAndIsClamped) {
    TestWorld world;
    RenderWorld& render = world.engine().GetSystem<RenderWorld>();
    EXPECT_EQ(render.qualityLevel(), 2);
    EXPECT_EQ(render.qualityLevelNames().at(2), "High");
    render.SetQualityLevel(7);
    EXPECT_EQ(render.qualityLevel(), 2);
    // The level was already 2, so the value alone cannot tell clamping from ignoring the call; the
    // message can.
    EXPECT_TRUE(world.log().Contains("Quality level 7 is outside 0..2; using 2"));
    render.SetQualityLevel(0);
    EXPECT_EQ(render.qualityLevel(), 0);
}

TEST(RenderSettings, GlobalFloatArraysAreReplacedWhole) {
    TestWorld world;
    RenderWorld& render = world.engine().GetSystem<RenderWorld>();
    EXPECT_TRUE(render.GetGlobalFloatArray("_LayerCullDistances").empty());
    float distances[32] = {};
    distances[11] = 0.035f;
    render.SetGlobalFloatArray("_LayerCullDistances", distances);
    ASSERT_EQ(render.GetGlobalFloatArray("_LayerCullDistances").size(), 32u);
    EXPECT_FLOAT_EQ(render.GetGlobalFloatArray("_LayerCullDistances")[11], 0.035f);
    const float shorter[] = {1, 2};
    render.SetGlobalFloatArray("_LayerCullDistances", shorter);
    // The size follows the latest array: 2 and not 32, with no tail of the earlier values kept.
    EXPECT_EQ(render.GetGlobalFloatArray("_LayerCullDistances").size(), 2u);
    // An unset float reads as 0, as an unset array reads as empty.
    EXPECT_FLOAT_EQ(render.GetGlobalFloat("_Missing"), 0.0f);
}

}  // namespace
}  // namespace hw
