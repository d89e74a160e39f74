/*
 * Moves a staff with a weapon trail on it and checks the segments the trail keeps. While drawing,
 * old segments drop off the end; after a smooth stop the set is frozen and only its opacity falls,
 * until the trail is cleared.
 */
#include <gtest/gtest.h>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/kit/WeaponTrail.h"

namespace hw {
namespace {

// A character whose staff carries a weapon trail.
const char* const kCharacter = R"({"format": 1, "objects": [
    {"name": "Hero", "children": [
        {"name": "Staff", "components": [{"type": "WeaponTrail", "tipOffset": [0, 1, 0], "trailTime": 0.25}]}]}]})";

class WeaponTrailTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(WeaponTrailTest, KeepsTheLastSegmentsWhileDrawingAndFadesOutWhenStopped) {
    TestWorld world(kCharacter);
    ASSERT_TRUE(world.loaded());
    WeaponTrail& trail = world.Find<WeaponTrail>("Hero/Staff");
    Transform& staff = world.Object("Hero/Staff").transform();
    trail.Activate();
    for (int i = 0; i < 30; ++i) {
        staff.SetLocalPosition(Vec3(0.1f * static_cast<float>(i), 0.0f, 0.0f));
        world.Step(1);
    }
    EXPECT_TRUE(trail.drawing());
    // A trailTime of 0.25 s at 60 frames a second is 15 segments, so half of the 30 frames have
    // been dropped again. The newest segment is the last one: its base is at 0.1 * 29 = 2.9.
    EXPECT_NEAR(trail.segmentCount(), 15, 1) << "a quarter second of frames";
    const WeaponTrail::Segment& newest = trail.segment(trail.segmentCount() - 1);
    EXPECT_FLOAT_EQ(newest.base.x, 2.9f);
    EXPECT_FLOAT_EQ(newest.tip.y, 1.0f);

    trail.StopSmoothly(1.0f);
    // 30 frames are half of the one-second fade, so opacity is about 0.5; 31 more pass its end.
    world.Step(30);
    EXPECT_FALSE(trail.drawing());
    EXPECT_NEAR(trail.opacity(), 0.5f, 0.03f);
    EXPECT_NEAR(trail.segmentCount(), 15, 1) << "the stopped trail fades as it was";
    world.Step(31);
    EXPECT_EQ(trail.opacity(), 0.0f);
    EXPECT_EQ(trail.segmentCount(), 0);

    trail.Activate();
    world.Step(2);
    trail.SetEnabled(false);  // switched off: nothing is left to draw
    EXPECT_EQ(trail.segmentCount(), 0);
    EXPECT_FALSE(trail.drawing());
}

}  // namespace
}  // namespace hw
