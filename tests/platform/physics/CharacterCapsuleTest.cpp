/*
 * Drives a CharacterCapsule by hand through scenes of plain boxes and checks where it ends up and
 * which contacts it reports. Scene supplies the floor and the hero, a test appends its own
 * obstacle, Walk turns a speed into single Move calls, and FeetOf reads the result from the
 * object's transform. Nothing here steps the world: the capsule moves only through Move, and
 * gravity exists only as far as a test adds it. Most tests first settle the hero with a few
 * standing steps, because it starts above the ground.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

// A hero-sized capsule standing on a wide floor whose top is at y = 0, plus whatever a test adds.
std::string Scene(const std::string& extra, Vec3 start = Vec3(0.0f, 0.2f, 0.0f)) {
    // The capsule's centre is at 0.8, half its height of 1.6, so its lowest point is the object's
    // own position. `extra` follows the hero directly and must be empty or begin with a comma.
    return R"({"format": 1, "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
        {"name": "Hero", "tag": "Player", "position": [)" +
           std::to_string(start.x) + "," + std::to_string(start.y) + "," + std::to_string(start.z) +
           R"(], "components": [{"type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0],
             "slopeLimit": 45, "stepOffset": 0.3, "skinWidth": 0.05}]})" +
           extra + "]}";
}

// Walks for `steps` physics steps at `speed` units per second along `direction`, pressed down as a
// controller presses a grounded hero onto slopes.
void Walk(CharacterCapsule& capsule, Vec3 direction, float speed, int steps) {
    // Move takes a distance and not a speed, so the speed is divided by 60 steps per second. The
    // settling calls pass a zero direction with speed 0, which relies on Normalized giving a
    // finite vector for it: a NaN times 0 would still be a NaN.
    for (int i = 0; i < steps; ++i)
        capsule.Move(Normalized(direction) * (speed / 60.0f) + Vec3(0.0f, -0.1f, 0.0f));
}

// The object's position serves as the feet because the capsule's centre is half its height above
// it.
Vec3 FeetOf(TestWorld& world) {
    return world.Object("Hero").transform().position();
}

// From 0.2 the downward 0.1 per step reaches the resting height of 0.05 at the second step; the
// other steps check that it stays there.
TEST(CharacterCapsule, SettlesOnTheFloorAndReportsGround) {
    TestWorld world(Scene(""));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 10);
    EXPECT_TRUE(capsule.isGrounded());
    EXPECT_NEAR(FeetOf(world).y, 0.05f, 0.01f) << "resting one skin width above the floor";
}

TEST(CharacterCapsule, WalksUpSlopesWithinTheLimitAndNotSteeperOnes) {
    // A ramp whose surface leaves the floor at z = 2 and rises towards +z at `angle` degrees.
    struct Case {
        const char* name;
        float angle;
        bool climbs;
    };
    const Case cases[] = {{"a 30 degree ramp is walked up", 30.0f, true},
                          {"a 40 degree ramp is walked up", 40.0f, true},
                          {"a 60 degree ramp blocks", 60.0f, false}};
    for (const Case& c : cases) {
        // The box is 10 long and 0.2 thick, so its centre is 5 up the slope from the foot and 0.1
        // below the surface. For 30 degrees that is y = 2.5 - 0.087 = 2.413 and z = 2 + 4.330 +
        // 0.05 = 6.380. The rotation about x is negative so that the +z end is the one that rises.
        const float a = c.angle * kDeg2Rad;
        const Vec3 along(0.0f, std::sin(a), std::cos(a)), normal(0.0f, std::cos(a), -std::sin(a));
        const Vec3 center = Vec3(0.0f, 0.0f, 2.0f) + along * 5.0f - normal * 0.1f;
        TestWorld world(Scene(R"(, {"name": "Ramp", "position": [)" + std::to_string(center.x) + "," +
                              std::to_string(center.y) + "," + std::to_string(center.z) +
                              R"(], "rotation": [)" + std::to_string(-c.angle) +
                              R"(, 0, 0], "components": [{"type": "BoxCollider", "size": [6, 0.2, 10]}]})"));
        auto& capsule = world.Find<CharacterCapsule>("Hero");
        Walk(capsule, Vec3(0.0f), 0.0f, 5);
        Walk(capsule, Vec3Forward(), 4.0f, 90);  // 6 units along the floor
        const Vec3 feet = FeetOf(world);
        if (c.climbs) {
            EXPECT_GT(feet.z, 4.5f) << c.name;
            // The round bottom touches the slope ahead of the feet, so the feet hang a little
            // above the surface at their own z. With radius and skin of 0.35 on 40 degrees that is
            // about 0.35 / cos 40 - 0.3 = 0.16, within the 0.3 allowed.
            EXPECT_NEAR(feet.y, (feet.z - 2.0f) * std::tan(a), 0.3f) << c.name << ": following the surface";
            EXPECT_TRUE(capsule.isGrounded()) << c.name;
        } else {
            // 60 degrees is over the slope limit of 45, so the ramp has to act as a wall: no
            // height is gained, and the contact is reported as a side hit.
            EXPECT_LT(feet.y, 0.2f) << c.name << ": still on the floor";
            EXPECT_LT(feet.z, 2.0f) << c.name << ": stopped at the foot";
            EXPECT_TRUE(HasFlag(capsule.collisionFlags(), CollisionFlags::Sides)) << c.name;
        }
    }
}

// Each box is centred at half its height, so it stands on the floor with its face at z = 2 and its
// far end at z = 6. The walk is 4 units long, so a hero who climbs ends on top of the step and not
// beyond it. The 0.28 step lies just inside the offset of 0.3.
TEST(CharacterCapsule, ClimbsStepsUpToTheStepOffset) {
    struct Case {
        const char* name;
        float height;
        bool climbs;
    };
    const Case cases[] = {{"a 0.2 step is climbed", 0.2f, true},
                          {"a 0.28 step is climbed", 0.28f, true},
                          {"a 0.6 step blocks", 0.6f, false}};
    for (const Case& c : cases) {
        TestWorld world(Scene(R"(, {"name": "Step", "position": [0, )" + std::to_string(c.height / 2) +
                              R"(, 4], "components": [{"type": "BoxCollider", "size": [6, )" +
                              std::to_string(c.height) + R"(, 4]}]})"));
        auto& capsule = world.Find<CharacterCapsule>("Hero");
        Walk(capsule, Vec3(0.0f), 0.0f, 5);
        Walk(capsule, Vec3Forward(), 4.0f, 60);
        const Vec3 feet = FeetOf(world);
        if (c.climbs) {
            EXPECT_GT(feet.z, 2.5f) << c.name;
            EXPECT_NEAR(feet.y, c.height + 0.05f, 0.02f) << c.name << ": standing on the step";
            EXPECT_TRUE(capsule.isGrounded()) << c.name;
        } else {
            // The face at z = 2 less 0.35 gives 1.65, while an unhindered walk would end at z = 4.
            EXPECT_NEAR(feet.z, 2.0f - 0.3f - 0.05f, 0.02f)
                << c.name << ": a radius and a skin short of the face";
            EXPECT_NEAR(feet.y, 0.05f, 0.01f) << c.name;
        }
    }
}

// The wall is 0.2 thick around z = 2, so its near face is at 1.9 and the hero should stop at 1.55.
// Walk normalises the diagonal, so 6 units become about 4.24 along each axis, and x should keep
// nearly all of its share.
TEST(CharacterCapsule, SlidesAlongAWallItWalksInto) {
    TestWorld world(Scene(R"(, {"name": "Wall", "position": [0, 1.5, 2], "components": [
        {"type": "BoxCollider", "size": [20, 3, 0.2]}]})"));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 5);
    Walk(capsule, Vec3(1.0f, 0.0f, 1.0f), 6.0f, 60);  // 4.2 units along each axis
    const Vec3 feet = FeetOf(world);
    EXPECT_NEAR(feet.z, 1.9f - 0.3f - 0.05f, 0.02f) << "held off the wall";
    EXPECT_GT(feet.x, 3.5f) << "the sideways part of the motion carried on along the wall";
    // The last Move pushed into the wall and down onto the floor, so the side contact and the
    // ground must both be reported together.
    EXPECT_TRUE(HasFlag(capsule.collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(capsule.isGrounded());
}

// One step covers 20 / 60 = 0.33 units, over six times the sheet's 0.05, so the capsule's centre
// could skip from one side to the other if only the end positions were tested.
TEST(CharacterCapsule, DoesNotTunnelThroughAThinWallAtTwentyMetresPerSecond) {
    TestWorld world(Scene(R"(, {"name": "Sheet", "position": [0, 1, 3], "components": [
        {"type": "BoxCollider", "size": [4, 2, 0.05]}]})"));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 5);
    Walk(capsule, Vec3Forward(), 20.0f, 30);
    // The sheet's near face is at 2.975, and less the radius this gives 2.675, plus 0.01 of
    // tolerance. Without the sheet the walk would end at z = 10.
    EXPECT_LT(FeetOf(world).z, 3.0f - 0.025f - 0.3f + 0.01f);
}

TEST(CharacterCapsule, GroundedFlipsOnTakeOffAndLanding) {
    TestWorld world(Scene(R"(, {"name": "Roof", "position": [0, 3.5, 0], "components": [
        {"type": "BoxCollider", "size": [4, 1, 4]}]})"));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 5);
    ASSERT_TRUE(capsule.isGrounded());
    // Jump straight up at 8 units per second under gravity 20 (1.6 high): the head reaches the roof.
    float vertical = 8.0f;
    // The roof's underside is at y = 3 and the head starts at 1.65. A free jump would rise 8 * 8 /
    // (2 * 20) = 1.6, more than the gap of 1.35, so the head must hit. Up and down take about 0.6
    // s, well inside the 120 steps.
    bool tookOff = false, bumpedHead = false, landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        capsule.Move(Vec3(0.0f, vertical / 60.0f, 0.0f));
        vertical -= 20.0f / 60.0f;
        if (!capsule.isGrounded()) tookOff = true;
        if (HasFlag(capsule.collisionFlags(), CollisionFlags::Above)) {
            bumpedHead = true;
            // The upward speed is dropped on contact; otherwise the hero would keep pushing
            // against the roof until gravity had used the speed up.
            vertical = std::min(vertical, 0.0f);
        }
        // Ground counts as a landing only after the hero has been seen in the air, so the floor it
        // starts from cannot end the loop.
        if (tookOff && capsule.isGrounded()) landed = true;
    }
    EXPECT_TRUE(tookOff);
    EXPECT_TRUE(bumpedHead) << "the roof 1.35 above the head";
    EXPECT_TRUE(landed);
    EXPECT_NEAR(FeetOf(world).y, 0.05f, 0.01f);
}

TEST(CharacterCapsule, WalksOffALedgeAndFalls) {
    TestWorld world(Scene(R"(, {"name": "Ledge", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2]}]})",
                          Vec3(0.0f, 2.2f, 0.0f)));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 5);
    ASSERT_NEAR(FeetOf(world).y, 2.05f, 0.01f);
    // The ledge ends at z = 1 and the walk at z = 1.5, so the whole radius of 0.3 is past the
    // edge. The centre crosses the edge at step 20, and the ten steps left can lower the feet by
    // 1.0 at most, from 2.05 to 1.05. A capsule snapped down to the floor would be at 0.05.
    Walk(capsule, Vec3Forward(), 3.0f, 30);
    EXPECT_FALSE(capsule.isGrounded()) << "a step offset of 0.3 does not reach a floor 2 below";
    EXPECT_GT(FeetOf(world).y, 1.0f) << "only the 0.1 per step of pressing down was applied";
}

TEST(CharacterCapsule, FollowsTeleportsAndShowsGroundedInDumps) {
    TestWorld world(Scene(R"(, {"name": "Block", "position": [10, 0.5, 0], "components": [
        {"type": "BoxCollider", "size": [2, 1, 2]}]})"));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    // The transform is written behind the capsule's back, so the next Move has to start from the
    // new place. The block's top is at y = 1; a capsule still working from its old position would
    // end at 0.05.
    world.Object("Hero").transform().SetPosition(Vec3(10.0f, 1.5f, 0.0f));
    Walk(capsule, Vec3(0.0f), 0.0f, 15);
    EXPECT_NEAR(FeetOf(world).y, 1.05f, 0.01f) << "landed on the block it was moved above";
    const Json dump = DumpState(world.engine());
    // Without this flag the nested loops would pass silently if the hero or its capsule were
    // missing from the dump.
    bool found = false;
    for (const Json& object : dump["objects"])
        if (object["path"] == "Hero")
            for (const Json& component : object["components"])
                if (component["type"] == "CharacterCapsule") {
                    found = true;
                    EXPECT_EQ(component["fields"]["isGrounded"], true) << component.dump();
                }
    EXPECT_TRUE(found) << dump.dump();
}

TEST(CharacterCapsule, PassesThroughTriggersAndIsNotMovedWhileOutOfTheWorld) {
    TestWorld world(Scene(R"(, {"name": "Zone", "position": [0, 1, 2], "components": [
        {"type": "BoxCollider", "size": [4, 2, 1], "isTrigger": true}]})"));
    auto& capsule = world.Find<CharacterCapsule>("Hero");
    Walk(capsule, Vec3(0.0f), 0.0f, 5);
    // 40 steps of 0.1 take the hero to z = 4, through a zone that spans 1.5 to 2.5. A solid box
    // there would have held it short of z = 1.5.
    Walk(capsule, Vec3Forward(), 6.0f, 40);
    EXPECT_GT(FeetOf(world).z, 3.5f);
    capsule.SetEnabled(false);
    const Vec3 before = FeetOf(world);
    capsule.Move(Vec3(1.0f, 0.0f, 0.0f));
    // Exact equality is right here, because a disabled capsule must not touch the transform at
    // all; it also stops reporting ground.
    EXPECT_EQ(FeetOf(world), before);
    EXPECT_FALSE(capsule.isGrounded());
}

}  // namespace
}  // namespace hw
