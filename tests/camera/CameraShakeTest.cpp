/*
 * Checks the shake that jitters a virtual camera's look-at target: its size and length, what it
 * restores, and which shakers the static calls reach. Enabled shakers sit in a static list that
 * Shake and Stop work through, so the tests also follow that list as shakers are toggled,
 * destroyed or lose their world. Time passes only through Step, in frames of 1/60 s unless told
 * otherwise. The last test uses the full rig scene to check that jitter and camera placement fall
 * in the same frame.
 */
#include "camera/CameraShake.h"

#include <gtest/gtest.h>

#include <memory>

#include "CameraTestScenes.h"
#include "TestWorld.h"
#include "platform/math/Math.h"

namespace hw {
namespace {

// Two shakers on two virtual cameras, each jittering its own target child; "Second" starts disabled.
const char* const kTwoShakers = R"({"format": 1, "objects": [
    { "name": "Hero", "children": [
        { "id": "t1", "name": "T1", "position": [0, 1, 0] },
        { "id": "t2", "name": "T2", "position": [0, 2, 0] } ] },
    { "name": "First", "components": [
        { "type": "VirtualCamera", "lookAt": { "object": "t1" } },
        { "type": "CameraShake", "Shake_Time": 1, "Shake_Amount": 0.2 } ] },
    { "name": "Second", "components": [
        { "type": "VirtualCamera", "lookAt": { "object": "t2" } },
        { "type": "CameraShake", "enabled": false } ] } ]})";

class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>(kTwoShakers);
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    CameraShake& shaker(const char* name) { return world->Find<CameraShake>(name); }
    Transform& target(const char* name) { return world->Object(std::string("Hero/") + name).transform(); }

    std::unique_ptr<TestWorld> world;
};

TEST_F(CameraShakeTest, ShakerJittersWithinItsAmountForItsTimeThenRestoresTheTargetExactly) {
    // A copy, taken before the shake starts, so it still holds the resting place while the target
    // moves.
    const Vec3 rest = target("T1").localPosition();
    shaker("First").Shaker();
    float furthest = 0.0f;
    int shakingFrames = 0;
    // The cap of 200 frames ends the loop even if the shake never does.
    while (shaker("First").isShaking() && shakingFrames < 200) {
        world->Step(1);
        // The frame that ends the shake has already restored the target, so it is neither counted
        // nor measured: 60 frames make up 1 s, and 59 of them show jitter.
        if (!shaker("First").isShaking()) break;
        ++shakingFrames;
        const float d = Distance(target("T1").localPosition(), rest);
        EXPECT_LE(d, 0.2f + 1e-6f);
        furthest = std::max(furthest, d);
    }
    EXPECT_NEAR(shakingFrames, 59, 1) << "1 s of 1/60 s frames, the last one restoring";
    // The jitter varies from frame to frame, so only the furthest of them is compared, with a
    // quarter of the 0.2 amount.
    EXPECT_GT(furthest, 0.05f) << "it did move";
    EXPECT_EQ(target("T1").localPosition(), rest) << "put back exactly";
}

TEST_F(CameraShakeTest, ASecondStartKeepsTheFirstRestingPosition) {
    const Vec3 rest = target("T1").localPosition();
    shaker("First").StartShake(0.5f, 0.2f);
    world->Step(3);
    ASSERT_NE(target("T1").localPosition(), rest);
    // The target is off its rest at this moment; taking a new resting position here would leave it
    // displaced for good once the shake ends.
    shaker("First").StartShake(0.1f, 0.5f);
    EXPECT_FLOAT_EQ(shaker("First").shakeAmount(), 0.1f);
    // The new time replaces the old one: adding to the 0.15 s or so still left would give about
    // 0.65.
    EXPECT_FLOAT_EQ(shaker("First").remainingShakeTime(), 0.5f);
    // 40 frames are 0.67 s, enough to outlast the 0.5 s of the second shake.
    world->Step(40);
    EXPECT_FALSE(shaker("First").isShaking());
    EXPECT_EQ(target("T1").localPosition(), rest) << "ends where it was before both shakes";
}

TEST_F(CameraShakeTest, StopLeavesTheTargetWhereTheLastJitterPutItAndMakesThatItsRest) {
    shaker("First").StartShake(0.5f, 1.0f);
    world->Step(2);
    const Vec3 jittered = target("T1").localPosition();
    CameraShake::Stop();
    EXPECT_FALSE(shaker("First").isShaking());
    EXPECT_EQ(shaker("First").originalLocalPosition(), jittered);
    // Two more frames show that no later update pulls the target back to its earlier rest.
    world->Step(2);
    EXPECT_EQ(target("T1").localPosition(), jittered);
    shaker("First").StartShake(0.1f, 0.1f);
    world->Step(10);
    EXPECT_EQ(target("T1").localPosition(), jittered) << "the new rest";
}

TEST_F(CameraShakeTest, OnlyEnabledShakersAreListedInTheOrderTheyWereEnabled) {
    ASSERT_EQ(CameraShake::cameras().size(), 1u) << "the disabled one is not listed";
    CameraShake::Shake(0.3f, 0.5f);
    EXPECT_TRUE(shaker("First").isShaking());
    EXPECT_FALSE(shaker("Second").isShaking()) << "passed by";

    shaker("First").SetEnabled(false);
    shaker("Second").SetEnabled(true);
    // Disabling took First out of the list and enabling appends it again, so it now comes after
    // Second.
    shaker("First").SetEnabled(true);
    ASSERT_EQ(CameraShake::cameras().size(), 2u);
    EXPECT_EQ(CameraShake::cameras()[0], &shaker("Second"));
    EXPECT_EQ(CameraShake::cameras()[1], &shaker("First"));

    Destroy(world->Object("Second"));
    // Checked without a Step in between, because a static call made in the same frame would
    // otherwise still find the destroyed shaker.
    EXPECT_EQ(CameraShake::cameras().size(), 1u) << "a destroyed shaker leaves at once";
    CameraShake::Shake(0.3f, 0.5f);  // must not reach the destroyed one
    world->Step(1);
    world.reset();
    EXPECT_TRUE(CameraShake::cameras().empty()) << "an ended scene leaves no shaker behind";
    // With the list empty, both static calls must simply do nothing, even with no world alive.
    CameraShake::Shake(0.1f, 0.1f);
    CameraShake::Stop();
}

TEST_F(CameraShakeTest, AShakerWithoutALookAtTargetReportsItOnceAndMovesNothing) {
    world.reset();  // engines nest: the old one must be gone before the next one starts
    // The new world is built before the assignment would release an old one, which is why the
    // reset cannot be left to the assignment.
    world = std::make_unique<TestWorld>(R"({"format": 1, "objects": [
        { "name": "Cam", "components": [ { "type": "VirtualCamera" }, { "type": "CameraShake" } ] },
        { "name": "Bare", "components": [ { "type": "CameraShake" } ] } ]})");
    CameraShake::Shake(0.2f, 0.1f);
    // The 0.1 s shake spans several of these ten frames, so a report made on each frame would
    // count more than one.
    world->Step(10);
    EXPECT_EQ(
        world->log().Count("CameraShake on Cam: the virtual camera has no look-at target; nothing shakes"),
        1u);
    EXPECT_EQ(
        world->log().Count("CameraShake on Bare: there is no virtual camera on this object; nothing shakes"),
        1u);
    EXPECT_FALSE(world->Find<CameraShake>("Cam").isShaking()) << "the time still runs out";
}

TEST(CameraShakeInTheRig, TheJitterShowsInTheSameFrameTheBrainPlacesTheCamera) {
    RegisterAllTypes();
    TestWorld world(test::CameraRigScene());
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    // A reference, so the checks below read the placement after the shaken frame, while steady
    // keeps a copy from before it.
    Transform& camera = world.Object("Main Camera").transform();
    const Quat steady = camera.rotation();
    // Enlarged twentyfold so that the jitter turns the view clearly.
    CameraShake::Shake(CameraShake::k_PlayerHitShakeAmount * 20.0f, CameraShake::k_PlayerHitShakeTime);
    world.Step(1);
    const Vec3 target = world.Object("Main_Player/CameraTarget").transform().position();
    const Vec3 lookDirection = Normalized(target - camera.position());
    // A dot product of 0.9999 allows about 0.8 degrees between the view and the target's current
    // position.
    EXPECT_GT(Dot(camera.forward(), lookDirection), 0.9999f) << "the camera looks at the jittered target";
    EXPECT_NE(camera.rotation(), steady);
}

}  // namespace
}  // namespace hw
