/*
 * Drives a CameraBrain through small JSON scenes and checks which virtual camera it picks and
 * where it puts the real camera while blending. Each test loads a TestWorld, steps it by frames,
 * changes activation, priority or position between steps, and then reads the brain or the Main
 * object's transform. Changes show only after the next step. Sixty steps make one second, and the
 * step that first sees a switch shows the new blend at weight 0, so N further steps give a
 * progress of N/60 for a one-second blend.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

/// Moves a target in its after-all-updates hook, as the game's camera shake moves a look-at target.
class LateMover final : public Component {
public:
    Ref<Transform> target;
    Vec3 localPosition{0.0f};
    // Dereferences the target unchecked, so scene content must set it.
    void OnLateFrame() override { target->SetLocalPosition(localPosition); }
    // Names the members so that scene JSON can fill them under these keys.
    static void Describe(TypeBuilder<LateMover>& type) {
        type.Field("target", &LateMover::target).Field("localPosition", &LateMover::localPosition);
    }
};

// A brain and two cameras ten units apart on x: "From" is live, "To" waits inactive at priority 20.
std::string TwoShots(const std::string& blend) {
    // `blend` is spliced in as a complete JSON object. With the shots at x 0 and 10, the main
    // camera's x divided by ten is the weight of "To", and the field of view runs from 40 to 60
    // alongside it.
    return R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain", "defaultBlend": )" +
           blend + R"(}]},
        {"name": "From", "position": [0, 0, 0], "components": [{"type": "VirtualCamera", "priority": 10,
         "fieldOfView": 40}]},
        {"name": "To", "active": false, "position": [10, 0, 0],
         "components": [{"type": "VirtualCamera", "priority": 20, "fieldOfView": 60}]}]})";
}

float MainX(TestWorld& world) {
    return world.Object("Main").transform().position().x;
}

// The pointer refers to the object's own name, so use it before that object is destroyed. The text
// "(none)" stands in for a missing camera, which keeps a null out of the string comparisons.
const char* LiveName(TestWorld& world) {
    VirtualCamera* live = world.Find<CameraBrain>("Main").activeCamera();
    return live ? live->sceneObject().name().c_str() : "(none)";
}

TEST(CameraBrain, ShowsTheActiveCameraOfHighestPriority) {
    // The highest priority is neither first nor last in the scene, so picking by position in the
    // list would fail. Each camera has its own x, which lets MainX confirm the choice
    // independently of LiveName.
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
        {"name": "Low", "position": [1, 0, 0], "components": [{"type": "VirtualCamera", "priority": 10}]},
        {"name": "High", "position": [2, 0, 0], "components": [{"type": "VirtualCamera", "priority": 12}]},
        {"name": "Mid", "position": [3, 0, 0], "components": [{"type": "VirtualCamera", "priority": 11}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "High");
    EXPECT_FLOAT_EQ(MainX(world), 2.0f);

    world.Object("High").SetActive(false);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Mid") << "an inactive camera is never live";
    EXPECT_FLOAT_EQ(MainX(world), 3.0f);

    world.Find<VirtualCamera>("Mid").SetEnabled(false);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Low") << "a disabled camera is never live";

    world.Find<VirtualCamera>("Low").priority = 0;
    world.Find<VirtualCamera>("Mid").SetEnabled(true);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Mid") << "priorities are read every frame";

    world.Find<VirtualCamera>("Mid").SetEnabled(false);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Low") << "priority 0 is still a candidate when nothing else is";

    // High is inactive and Mid disabled by now, so this removes the last candidate. The real
    // camera then keeps x = 1, where Low had put it.
    Destroy(world.Object("Low"));
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "(none)");
    EXPECT_FLOAT_EQ(MainX(world), 1.0f) << "with no live camera the real camera stays put";
}

TEST(CameraBrain, EqualPrioritiesGoToTheMostRecentlyActivated) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain", "defaultBlend": {"style": "Cut"}}]},
        {"name": "Gameplay", "components": [{"type": "VirtualCamera", "priority": 11}]},
        {"name": "Focus", "active": false, "components": [{"type": "VirtualCamera", "priority": 11}]},
        {"name": "Other", "components": [{"type": "VirtualCamera", "priority": 10}]}]})");
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Gameplay");

    world.Object("Focus").SetActive(true);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Focus") << "a focus shot at the gameplay priority takes over";

    // Other has been active since loading, earlier than Focus, so the tie at 11 still goes to
    // Focus.
    world.Find<VirtualCamera>("Other").priority = 11;
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Focus") << "raising a priority to a tie is not an activation";

    // Both calls happen between two steps, so the object is active in each frame the brain sees.
    // The order must therefore come from the activation itself, not from comparing one frame with
    // the next.
    world.Object("Gameplay").SetActive(false);
    world.Object("Gameplay").SetActive(true);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Gameplay") << "reactivation counts as the latest";

    // Leaves Focus and Other tied at 11, and Focus was activated later.
    world.Object("Gameplay").SetActive(false);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "Focus") << "next most recent among the tied";
}

TEST(CameraBrain, BlendStylesShapeTheWayOverTheDuration) {
    struct Case {
        const char* name;
        const char* blend;
        float at0;  // weight of the new shot in the frame of the switch
        float at25;
        float at50;
    };
    // With t as the elapsed share of the duration, the weights at t = 0.25 follow from these
    // curves: ease in-out 3t² - 2t³ = 0.15625, ease in 2t² - t³ = 0.109375, hard in t² = 0.0625.
    // The "out" styles mirror the "in" ones, so hard out is 1 - 0.75² = 0.4375. Over 2 s the same
    // 15 frames reach only t = 0.125. The custom tangents equal the slopes between the keys (0.8 /
    // 0.5 = 1.6), which makes that curve two straight lines.
    const Case cases[] = {
        {"cut", R"({"style": "Cut", "duration": 1})", 1.0f, 1.0f, 1.0f},
        {"zero duration cuts", R"({"style": "Linear", "duration": 0})", 1.0f, 1.0f, 1.0f},
        {"linear", R"({"style": "Linear", "duration": 1})", 0.0f, 0.25f, 0.5f},
        {"ease in-out", R"({"style": "EaseInOut", "duration": 1})", 0.0f, 0.15625f, 0.5f},
        {"ease in", R"({"style": "EaseIn", "duration": 1})", 0.0f, 0.109375f, 0.375f},
        {"ease out", R"({"style": "EaseOut", "duration": 1})", 0.0f, 0.296875f, 0.625f},
        {"hard in", R"({"style": "HardIn", "duration": 1})", 0.0f, 0.0625f, 0.25f},
        {"hard out", R"({"style": "HardOut", "duration": 1})", 0.0f, 0.4375f, 0.75f},
        {"ease in-out over 2 s", R"({"style": "EaseInOut", "duration": 2})", 0.0f, 0.04296875f, 0.15625f},
        {"custom curve", R"({"style": "Custom", "duration": 1, "customCurve": {"keys": [
            {"time": 0, "value": 0, "outTangent": 1.6},
            {"time": 0.5, "value": 0.8, "inTangent": 1.6, "outTangent": 0.4},
            {"time": 1, "value": 1, "inTangent": 0.4}]}})",
         0.0f, 0.4f, 0.8f},
    };
    for (const Case& c : cases) {
        TestWorld world(TwoShots(c.blend));
        ASSERT_TRUE(world.loaded()) << c.name;
        // Lets "From" become live before "To" wakes up. Without this step there would be no
        // earlier shot to blend from.
        world.Step(1);
        ASSERT_FLOAT_EQ(MainX(world), 0.0f) << c.name << ": the first shot is a cut";
        world.Object("To").SetActive(true);
        // The frame of the switch: timed blends still show the old shot here, while a cut is
        // already at x = 10.
        world.Step(1);
        EXPECT_NEAR(MainX(world), 10.0f * c.at0, 1e-3f) << c.name;
        world.Step(15);
        EXPECT_NEAR(MainX(world), 10.0f * c.at25, 1e-3f) << c.name;
        world.Step(15);
        EXPECT_NEAR(MainX(world), 10.0f * c.at50, 1e-3f) << c.name;
        const float fov = world.Find<CameraBrain>("Main").fieldOfView();
        EXPECT_NEAR(fov, 40.0f + 20.0f * c.at50, 1e-2f) << c.name << ": the lens blends too";
    }
}

TEST(CameraBrain, BlendEndsAfterItsDurationInGameTime) {
    TestWorld world(TwoShots(R"({"style": "Linear", "duration": 1})"));
    world.Step(1);
    world.Object("To").SetActive(true);
    world.Step(1);
    CameraBrain& brain = world.Find<CameraBrain>("Main");
    EXPECT_TRUE(brain.isBlending());
    EXPECT_FLOAT_EQ(brain.blendProgress(), 0.0f);

    world.Step(30);
    // The time scale is static state outside this world, so it has to go back to 1 below or the
    // remaining steps would not advance the blend.
    Time::SetTimeScale(0.0f);
    world.Step(20);
    EXPECT_NEAR(brain.blendProgress(), 0.5f, 1e-4f) << "blends stand still at time scale 0";
    Time::SetTimeScale(1.0f);

    // Together with the 30 frames before the pause this makes 59 of 60, one short of the end.
    world.Step(29);
    EXPECT_TRUE(brain.isBlending());
    world.Step(1);
    EXPECT_FALSE(brain.isBlending()) << "one second of game time after the switch";
    EXPECT_FLOAT_EQ(brain.blendProgress(), 1.0f);
    EXPECT_FLOAT_EQ(MainX(world), 10.0f);
}

TEST(CameraBrain, TheBlendInForceIsTheDefaultAtTheMomentOfTheSwitch) {
    TestWorld world(TwoShots(R"({"style": "Linear", "duration": 1})"));
    world.Step(1);
    CameraBrain& brain = world.Find<CameraBrain>("Main");
    world.Object("To").SetActive(true);
    world.Step(1);
    // Had the running blend picked up these edits, x after 30 frames would be 1.25 with four
    // seconds, or 10 with a cut, instead of 5.
    brain.SetDefaultBlendDuration(4.0f);
    brain.SetDefaultBlendStyle(BlendStyle::Cut);
    world.Step(30);
    EXPECT_NEAR(MainX(world), 5.0f, 1e-3f) << "editing the default leaves the running blend alone";
    EXPECT_EQ(brain.activeBlend().style, BlendStyle::Linear);

    // Also replaces the Cut style set above, so the switch back to "From" is a timed blend again.
    brain.SetDefaultBlend(BlendDefinition{BlendStyle::Linear, 4.0f, {}});
    world.Object("To").SetActive(false);
    world.Step(1);
    EXPECT_STREQ(LiveName(world), "From");
    EXPECT_FLOAT_EQ(brain.activeBlend().duration, 4.0f) << "the next switch takes the default of its moment";
}

TEST(CameraBrain, SwitchDuringABlendStartsFromThePictureOfThatMoment) {
    TestWorld world(TwoShots(R"({"style": "Linear", "duration": 1})"));
    world.Step(1);
    world.Object("To").SetActive(true);
    // One frame for the switch and 30 of blending, hence weight 0.5 and x = 5.
    world.Step(31);
    ASSERT_NEAR(MainX(world), 5.0f, 1e-3f);

    world.Object("To").SetActive(false);
    // The new blend starts at weight 0 from the picture at x = 5. Thirty frames later it is
    // halfway to "From" at 0, which gives 2.5.
    world.Step(1);
    EXPECT_NEAR(MainX(world), 5.0f, 1e-3f) << "no jump back to the old shot";
    world.Step(30);
    EXPECT_NEAR(MainX(world), 2.5f, 1e-3f) << "halfway from the frozen picture to the live shot";
    world.Step(30);
    EXPECT_NEAR(MainX(world), 0.0f, 1e-3f);
}

TEST(CameraBrain, OutgoingCameraIsFollowedWhileItStaysActive) {
    TestWorld world(TwoShots(R"({"style": "Linear", "duration": 1})"));
    world.Step(1);
    world.Object("To").SetActive(true);
    world.Find<VirtualCamera>("To").priority = 20;
    world.Step(1);
    // Moved after the switch. Halfway between -10 and 10 is 0, whereas a picture frozen at the
    // switch would have given 5.
    world.Object("From").transform().SetPosition(Vec3(-10.0f, 0.0f, 0.0f));
    world.Step(30);
    EXPECT_NEAR(MainX(world), 0.0f, 1e-3f) << "halfway between where From is now and To";
}

TEST(CameraBrain, PlacesTheCameraAfterEveryOtherAfterAllUpdatesHook) {
    // Has to run before the world is built, because the scene below names the type by this string.
    TypeRegistry::Global().Register<LateMover>("LateMover");
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain"}]},
        {"id": "hero", "name": "Hero", "position": [0, 0, 10], "children": [{"id": "aim", "name": "Aim"}]},
        {"name": "Cam", "components": [{"type": "VirtualCamera", "lookAt": {"object": "aim"}}]},
        {"name": "Shaker", "components": [{"type": "LateMover", "target": {"object": "aim"},
         "localPosition": [10, 0, 0]}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    // The aim point ends up at local (10, 0, 0) under the hero at (0, 0, 10), which is world (10,
    // 0, 10), so the view from the origin is the diagonal. A brain that ran before the Shaker
    // would still look straight along z. The Shaker comes last in the scene, so declaration order
    // alone would not give this result.
    const Vec3 forward = world.Object("Main").transform().forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f) << "the jitter of this frame shows in this frame";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
}

TEST(CameraBrain, FollowAndLookAtPlaceTheVirtualCamera) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain"}]},
        {"id": "hero", "name": "Hero", "position": [3, 0, 4]},
        {"name": "Cam", "components": [{"type": "VirtualCamera", "follow": {"object": "hero"},
         "lookAt": {"object": "hero"}, "followOffset": [0, 0, -4]}]}]})");
    world.Step(1);
    world.Object("Hero").transform().SetPosition(Vec3(5.0f, 0.0f, 4.0f));
    // The camera stands at the target plus the offset: (5, 0, 4) + (0, 0, -4) = (5, 0, 0), looking
    // along +z.
    world.Step(1);
    const Transform& cam = world.Object("Cam").transform();
    EXPECT_FLOAT_EQ(cam.position().x, 5.0f) << "the camera object moves with its target";
    EXPECT_FLOAT_EQ(cam.position().z, 0.0f);
    const Transform& main = world.Object("Main").transform();
    EXPECT_FLOAT_EQ(main.position().x, 5.0f);
    EXPECT_NEAR(main.forward().z, 1.0f, 1e-5f);

    // `main` stays a valid reference here because only the hero is destroyed.
    Destroy(world.Object("Hero"));
    world.Step(2);
    EXPECT_FLOAT_EQ(main.position().x, 5.0f) << "a lost target leaves the shot where it was";
}

TEST(CameraBrain, DumpShowsTheActiveCameraAndBlendProgress) {
    TestWorld world(TwoShots(R"({"style": "Linear", "duration": 1})"));
    world.Step(1);
    world.Object("To").SetActive(true);
    // One frame for the switch plus 15 of blending gives the progress of 0.25 checked below.
    world.Step(16);
    const Json dump = DumpState(world.engine());
    // Points into `dump`, so it must not outlive it. It stays null if no object has the path
    // "Main", which the assertion catches before the first dereference.
    const Json* fields = nullptr;
    for (const Json& o : dump["objects"])
        if (o["path"] == "Main") fields = &o["components"][0]["fields"];
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["activeCamera"], "To");
    EXPECT_EQ((*fields)["blending"], true);
    EXPECT_NEAR((*fields)["blendProgress"].get<float>(), 0.25f, 1e-4f);
    EXPECT_EQ((*fields)["defaultBlend"]["style"], "Linear");
}

TEST(CameraBrain, ContentErrorsInTheBlendAreReported) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain", "defaultBlend": {"style": "Wobbly"}}]}]})");
    EXPECT_FALSE(world.loaded());
    EXPECT_TRUE(world.log().ContainsSubstring("unknown value \"Wobbly\""));
}

}  // namespace
}  // namespace hw
