#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/TargetScanner.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

/// A detector at the origin facing +z, the hero, and view blockers on the Default layer that the
/// cases switch on: a knee-high wall 3 m ahead (blocks the line to the feet only), a wall 2 m behind
/// a hero 5 m ahead (ends the 10 m feet ray), and a bar across the line to the top point of that hero.
constexpr const char* kScene = R"({"format": 1, "objects": [
    {"name": "Eye"},
    {"template": "templates/hero.json", "position": [0, 0, 5]},
    {"name": "LowWall", "active": false, "position": [0, 0.4, 3], "components": [{"type": "BoxCollider", "size": [4, 0.8, 0.2]}]},
    {"name": "BackWall", "active": false, "position": [0, 1, 7], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},
    {"name": "TopBar", "active": false, "position": [0, 0.9, 3], "components": [{"type": "BoxCollider", "size": [4, 0.3, 0.2]}]}]})";

Vec3 AtAngle(float degrees, float distance, float height = 0.0f) {
    const float r = degrees * kDeg2Rad;
    return Vec3(std::sin(r) * distance, height, std::cos(r) * distance);
}

TEST(TargetScannerTest, RangeConeHeightAndSightRays) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    Transform& eye = world.Object("Eye").transform();
    Transform& hero = world.Object("Main_Player").transform();
    struct Case {
        const char* what;
        Vec3 hero;
        const char* blockers;  // initials of the walls switched on: L, B, T
        bool useHeight;
        bool seen;
    };
    const Case cases[] = {
        {"9 m straight behind, outside the 270 degree cone", AtAngle(180, 9), "", true, false},
        {"9 m at 120 degrees off forward", AtAngle(120, 9), "", true, true},
        {"exactly 10 m: range equality passes", Vec3(0, 0, 10), "", true, true},
        {"just beyond 10 m", Vec3(0, 0, 10.01f), "", true, false},
        {"1.2 m above, no target yet", Vec3(0, 1.2f, 5), "", true, false},
        {"1.2 m above, already chasing", Vec3(0, 1.2f, 5), "", false, true},
        {"exactly 1 m above: height equality passes", Vec3(0, 1, 5), "", true, true},
        {"low wall hides the feet, the top point shows", Vec3(0, 0, 5), "L", true, true},
        {"wall 2 m behind the hero ends the full-radius feet ray; top clear", Vec3(0, 0, 5), "B", true, true},
        {"feet ray ended behind, top ray blocked by the bar", Vec3(0, 0, 5), "BT", true, false},
        {"top ray blocked, feet ray clear", Vec3(0, 0, 5), "T", true, true},
        {"straight above the eye: zero flat vector passes a cone over 180", Vec3(0, 0.5f, 0), "", true, true},
    };
    for (const Case& c : cases) {
        const std::string b = c.blockers;
        world.Object("LowWall").SetActive(b.find('L') != std::string::npos);
        world.Object("BackWall").SetActive(b.find('B') != std::string::npos);
        world.Object("TopBar").SetActive(b.find('T') != std::string::npos);
        hero.SetPosition(c.hero);
        TargetScanner scanner;
        scanner.viewBlockerLayerMask = LayerMask{1u};
        EXPECT_EQ(scanner.Detect(eye, c.useHeight) != nullptr, c.seen) << c.what;
    }
}

TEST(TargetScannerTest, NarrowConesAndEyeHeight) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    Transform& eye = world.Object("Eye").transform();
    Transform& hero = world.Object("Main_Player").transform();
    TargetScanner scanner;
    scanner.detectionAngle = 90.0f;
    hero.SetPosition(AtAngle(44, 5));
    EXPECT_TRUE(scanner.Detect(eye));
    hero.SetPosition(AtAngle(46, 5));
    EXPECT_FALSE(scanner.Detect(eye));
    // A hero straight above passes only a cone wider than 180 degrees.
    hero.SetPosition(Vec3(0, 0.5f, 0));
    EXPECT_FALSE(scanner.Detect(eye));
    // The height test compares the hero with the detector's position, not its raised eye.
    scanner.detectionAngle = 270.0f;
    scanner.heightOffset = 2.0f;
    hero.SetPosition(Vec3(0, 0.9f, 5));
    EXPECT_TRUE(scanner.Detect(eye));
    hero.SetPosition(Vec3(0, 1.1f, 5));
    EXPECT_FALSE(scanner.Detect(eye));
}

TEST(TargetScannerTest, NobodyIsSeenWhileTheHeroRespawns) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    TargetScanner scanner;
    Transform& eye = world.Object("Eye").transform();
    ASSERT_TRUE(scanner.Detect(eye));
    world.Find<PlayerController>("Main_Player").Die(DamageMessage{});
    EXPECT_FALSE(scanner.Detect(eye));
}

}  // namespace
}  // namespace hw
