/*
 * Checks the points a lightning bolt writes to its LineRenderer and the clock that decides when it
 * redraws. Scene links the bolt to an end marker by id, and the tests step the world and read the
 * line beside the component's own fields. The kinks are compared with limits and not with fixed
 * values. Redraws are not counted by the bolt, so RedrawsOver infers them from changes of
 * updateTime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/GunnerLightning.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"

namespace hw {
namespace {

/// A bolt at `from` reaching for an end marker at `to`, with `extra` fields for the component.
std::string Scene(Vec3 from, Vec3 to, const std::string& extra = "", bool active = true) {
    auto v = [](Vec3 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    };
    // The extra fields are pasted right after the end reference, so they must be empty or start
    // with a comma.
    return R"({"format": 1, "objects": [
      {"id": "end", "name": "End", "position": )" +
           v(to) + R"(},
      {"name": "Bolt", "active": )" +
           (active ? "true" : "false") + R"(, "position": )" + v(from) + R"(, "components": [
        {"type": "LineRenderer"},
        {"type": "GunnerLightning", "end": {"object": "end"})" +
           extra + "}]}]}";
}

TEST(GunnerLightningTest, InnerPointsKinkSidewaysAndUpButStayOnTheLineInDepth) {
    const Vec3 from(1, 2, 3);
    const Vec3 to(4, 6, 21);
    TestWorld world(Scene(from, to));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    const auto& line = world.Find<LineRenderer>("Bolt");
    const auto& bolt = world.Find<GunnerLightning>("Bolt");
    ASSERT_EQ(line.positionCount(), 10);
    // The points are local, so the first is zero although the bolt stands at (1, 2, 3).
    EXPECT_FALSE(line.useWorldSpace);
    const Vec3 span = to - from;
    // Ten points leave nine gaps. The span is (3, 4, 18), so each step is 2 m in z and point 3,
    // for instance, must lie at z = 6.
    const Vec3 step = span / 9.0f;
    EXPECT_EQ(line.GetPosition(0), Vec3(0.0f));
    EXPECT_EQ(line.GetPosition(9), span) << "the end's world offset, written as a local point";
    int displaced = 0;
    for (int i = 1; i <= 8; ++i) {
        const Vec3 p = line.GetPosition(i);
        const Vec3 straight = step * static_cast<float>(i);
        EXPECT_FLOAT_EQ(p.z, straight.z) << "point " << i;
        EXPECT_LE(std::abs(p.x - straight.x), 0.5f) << "point " << i;
        EXPECT_LE(std::abs(p.y - straight.y), 0.5f) << "point " << i;
        // The limits above would also accept a perfectly straight line; this count demands that
        // every inner point has moved in both x and y.
        displaced += (p.x != straight.x && p.y != straight.y) ? 1 : 0;
        EXPECT_EQ(bolt.points[static_cast<std::size_t>(i)], p);
    }
    EXPECT_EQ(displaced, 8);
}

TEST(GunnerLightningTest, TwoPointsMakeAStraightBoltAndFewerAreReadAsTwo) {
    struct Case {
        const char* what;
        int pointCount;
        bool reported;
    };
    const Case cases[] = {
        {"two points", 2, false},
        {"one point would divide by zero", 1, true},
        {"no points", 0, true},
        {"a negative count", -3, true},
    };
    for (const Case& c : cases) {
        TestWorld world(
            Scene(Vec3(0.0f), Vec3(0, 0, 5), R"(, "pointCount": )" + std::to_string(c.pointCount)));
        ASSERT_TRUE(world.loaded());
        // Forty frames are about 0.67 s, longer than the 0.5 s interval, so the bolt redraws again
        // and a repeated report would show up in the log.
        world.Step(40);
        const auto& line = world.Find<LineRenderer>("Bolt");
        ASSERT_EQ(line.positionCount(), 2) << c.what;
        EXPECT_EQ(line.GetPosition(0), Vec3(0.0f)) << c.what;
        EXPECT_EQ(line.GetPosition(1), Vec3(0, 0, 5)) << c.what;
        EXPECT_EQ(world.log().ContainsSubstring("GunnerLightning on Bolt: pointCount"), c.reported) << c.what;
        EXPECT_LE(world.log().entries().size(), 1u) << c.what << ": said once";
    }
}

/// Frames, over `frames` steps, in which the bolt redrew (its clock moved on).
int RedrawsOver(TestWorld& world, int frames, int* framesUntilSteady = nullptr) {
    // A caller that passes framesUntilSteady must set it to a negative number first, since that
    // marks it as not yet found. It then receives the number, counted from 1, of the first redraw
    // that puts the bolt's clock ahead of game time.
    const auto& bolt = world.Find<GunnerLightning>("Bolt");
    int redraws = 0;
    for (int i = 0; i < frames; ++i) {
        const float before = bolt.updateTime;
        world.Step(1);
        if (bolt.updateTime != before) {
            ++redraws;
            if (framesUntilSteady && bolt.updateTime > Time::time() && *framesUntilSteady < 0)
                *framesUntilSteady = i + 1;
        }
    }
    return redraws;
}

TEST(GunnerLightningTest, ABoltStartingLateCatchesUpFrameByFrameThenRedrawsEveryInterval) {
    TestWorld world(Scene(Vec3(0.0f), Vec3(0, 0, 5), "", false));
    ASSERT_TRUE(world.loaded());
    // Runs the game to 60 s in coarse steps while the bolt is switched off, so its clock stays
    // behind.
    world.Step(180, 1.0f / 3.0f);
    ASSERT_NEAR(Time::time(), 60.0f, 0.01f);
    world.Object("Bolt").SetActive(true);
    int caughtUp = -1;
    // 140 frames end between the catch-up at 125 and the redraw due at 150, so any extra redraw in
    // the quiet stretch would raise the count.
    const int catchUp = RedrawsOver(world, 140, &caughtUp);
    // One redraw per frame while the clock lags: it gains 0.5 s − 1/60 s a frame on the game's 60 s,
    // so it is ahead after 125 frames; the next redraw is due at frame 150.
    EXPECT_EQ(caughtUp, 125);
    EXPECT_EQ(catchUp, 125) << "every frame until caught up, then nothing until the next interval";
    // 300 frames are 5 s, or ten intervals; the tolerance of one allows for where the window
    // starts within an interval.
    const int steady = RedrawsOver(world, 300);
    EXPECT_NEAR(steady, 10, 1) << "every 0.5 s afterwards";
}

}  // namespace
}  // namespace hw
