/*
 * Checks how the wheeled, hovering and stationary attack behaviours steer a droid. Rig writes a
 * scene as JSON text, a test places the player and steps the world, and the outcome is read from
 * the directions written to the MovementMotor or from the pose of a turret's head. Distances and
 * bearings count from a droid that stays at the origin facing +z. Times come as steps of a
 * sixtieth of a second, so 180 steps are three seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/DroidReturnController.h"
#include "enemies/HoverAttackMoveController.h"
#include "enemies/StaticAttackController.h"
#include "enemies/WheelerAttackMoveController.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// The output is also a valid JSON array, so a position can be pasted straight into scene text.
std::string Vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A player (a box on a body without gravity, so its velocity is what the test gives it) and a droid
// without a state machine, whose brain is ready whenever it is active. `attack` is the brain's
// on-spotted behaviour, the first of `behaviours` (the components of the droid's "AI" child);
// `extra` adds scene objects.
std::string Rig(Vec3 player, const std::string& attack, const std::string& behaviours,
                const std::string& extra = "") {
    // The pieces are joined as plain text. `behaviours` lands inside an existing pair of brackets,
    // so it holds comma-separated objects without brackets of its own, while `extra` follows the
    // droid's closing brace and must start with a comma.
    return R"({"format": 1, "name": "Rig", "objects": [
      {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": )" +
           Vec(player) + R"(,
       "components": [{"type": "BoxCollider", "size": [0.5, 1, 0.5], "center": [0, 0.5, 0]},
                      {"type": "RigidBody", "useGravity": false}]},
      {"id": "droid", "name": "Droid", "layer": "Enemy",
       "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                      {"type": "DroidBrain",
                       "onSpottedBehaviour": {"object": "ai", "component": ")" + attack + R"("},
                       "onLostTrackBehaviour": {"object": "ai", "component": "DroidReturnController"}},
                      {"type": "DroidSight", "viewDistance": 30}, {"type": "MovementMotor"}],
       "children": [{"id": "ai", "name": "AI", "components": [)" +
           behaviours + R"(]}]})" + extra + "]}";
}

MovementMotor& Motor(TestWorld& w) {
    return w.Find<MovementMotor>("Droid");
}
void PlaceHero(TestWorld& w, Vec3 at, Vec3 velocity = Vec3(0.0f)) {
    w.Object("Player").transform().SetPosition(at);
    w.Find<RigidBody>("Player").velocity = velocity;
}
// A NaN in either vector makes the comparison false, so a check made with Near also fails on a
// heading that is not a number.
bool Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    return Distance(a, b) <= tolerance;
}

TEST(WheelerAttack, AttacksBelowTheNearDistanceAndChasesAgainOnlyBeyondTheFarOne) {
    TestWorld w(Rig(Vec3(0, 0, 4), "WheelerAttackMoveController", R"({"type": "WheelerAttackMoveController"})"));
    ASSERT_TRUE(w.loaded());
    auto& attack = w.Find<WheelerAttackMoveController>("Droid/AI");
    struct Step {
        float distance;
        bool attacking;
    };
    // One walk in and out: the state depends on where the player came from, not only where it is.
    const Step walk[] = {{4.0f, false}, {2.5f, false}, {1.9f, true}, {2.5f, true},
                         {3.0f, true},  {3.05f, false}, {2.5f, false}, {1.95f, true}};
    // 2.5 m comes up three times and expects chase, attack, chase: between the two distances the
    // last state holds. All steps therefore share one world, and reordering the entries would
    // change what they have to expect.
    for (const Step& s : walk) {
        PlaceHero(w, Vec3(0, 0, s.distance));
        w.Step(1);
        EXPECT_EQ(attack.inRange, s.attacking) << "at " << s.distance << " m";
        const Vec3 expected = s.attacking ? Vec3(0.0f) : Vec3(0, 0, 1);
        EXPECT_TRUE(Near(Motor(w).movementDirection, expected)) << "at " << s.distance << " m";
        EXPECT_TRUE(Near(Motor(w).facingDirection, Vec3(0, 0, 1))) << "faces the player at " << s.distance;
    }
    // Nothing in this test calls Activate, so the brain can only have been woken by the behaviour.
    EXPECT_TRUE(w.Find<DroidBrain>("Droid").IsActive()) << "the attack wakes the brain";
}

TEST(WheelerAttack, BacksOffOnlyFromAPlayerChargingStraightAtIt) {
    struct Case {
        const char* name;
        float degreesOffCharge;  // 0: the player runs straight at the droid
        float speed;
        Vec3 expected;
    };
    // The droid retreats along the player's own running direction at 0.6 strength. At 15 degrees
    // off, that is (-0.259, 0, -0.966) x 0.6 = (-0.155, 0, -0.580); at 30 degrees off, the run no
    // longer counts as a charge and the droid stands. The names give the angle between the droid's
    // forward and the run: 180 - 15 = 165.
    const Case cases[] = {
        {"straight at the droid", 0.0f, 3.0f, Vec3(0, 0, -0.6f)},
        {"at 165 degrees", 15.0f, 3.0f, Vec3(-std::sin(15.0f * kDeg2Rad), 0, -std::cos(15.0f * kDeg2Rad)) * 0.6f},
        {"at 150 degrees", 30.0f, 3.0f, Vec3(0.0f)},
        {"standing still", 0.0f, 0.0f, Vec3(0.0f)},
    };
    for (const Case& c : cases) {
        TestWorld w(Rig(Vec3(0, 0, 1.5f), "WheelerAttackMoveController", R"({"type": "WheelerAttackMoveController"})"));
        ASSERT_TRUE(w.loaded());
        w.Step(1);
        ASSERT_TRUE(w.Find<WheelerAttackMoveController>("Droid/AI").inRange) << c.name;
        const float a = c.degreesOffCharge * kDeg2Rad;
        // The step at 1.5 m put the attack in range, and 2.5 m is not far enough to end that, so
        // only the player's run decides the outcome.
        PlaceHero(w, Vec3(0, 0, 2.5f), Vec3(-std::sin(a), 0, -std::cos(a)) * c.speed);
        w.Step(1);
        EXPECT_TRUE(Near(Motor(w).movementDirection, c.expected, 2e-2f))
            << c.name << ": " << Vec(Motor(w).movementDirection);
        EXPECT_TRUE(Near(Motor(w).facingDirection, Vec3(0, 0, 1), 2e-2f)) << c.name;
    }
}

TEST(WheelerAttack, KeepsDrivingWhileThePlayerIsHiddenAndGivesUpEveryThreeSeconds) {
    // The wall drops between the droid and the player once the chase is under way.
    TestWorld w(Rig(Vec3(0, 0, 8), "WheelerAttackMoveController", R"({"type": "WheelerAttackMoveController"},
                                     {"type": "DroidReturnController", "enabled": false})",
                    R"(, {"name": "Wall", "position": [0, 40, 4],
                              "components": [{"type": "BoxCollider", "size": [6, 4, 0.5]}]})"));
    ASSERT_TRUE(w.loaded());
    auto& attack = w.Find<WheelerAttackMoveController>("Droid/AI");
    auto& back = w.Find<DroidReturnController>("Droid/AI");
    w.Step(2);
    EXPECT_TRUE(Near(Motor(w).movementDirection, Vec3(0, 0, 1)));
    EXPECT_FLOAT_EQ(attack.lostTime, -1.0f);

    // The wall now spans y from -1 to 3 and x from -3 to 3, across the line between the droid at z
    // = 0 and the player at z = 8.
    w.Object("Wall").transform().SetPosition(Vec3(0, 1, 4));
    w.Step(2);
    const float hiddenAt = attack.lostTime;
    EXPECT_GE(hiddenAt, 0.0f) << "the clock time the player was missed";
    // 2 + 170 steps are 172 / 60 = 2.87 s; the 12 that follow bring it to 3.07 s, just past the
    // limit.
    w.Step(170);  // under three seconds out of sight
    EXPECT_TRUE(attack.enabled());
    EXPECT_FLOAT_EQ(attack.lostTime, hiddenAt);
    EXPECT_TRUE(Near(Motor(w).movementDirection, Vec3(0, 0, 1))) << "keeps its last drive";
    w.Step(12);
    EXPECT_FALSE(attack.enabled()) << "lost track: the brain switched to the return";
    EXPECT_TRUE(back.enabled());
    // -1 marks a player who is not being missed. A stamp left over from this search would already
    // be more than three seconds old at the next one and would end it at once.
    EXPECT_FLOAT_EQ(attack.lostTime, -1.0f);

    // Sent back to the attack while the player is still hidden, it times the three seconds afresh.
    w.Find<DroidBrain>("Droid").OnSpotted();
    w.Step(2);
    EXPECT_GT(attack.lostTime, hiddenAt + 3.0f);
    w.Step(190);
    EXPECT_FALSE(attack.enabled());
}

TEST(WheelerAttack, APlayerStraightAboveGivesNoHeadingAndNoNonsense) {
    // The horizontal offset to the player is zero here, so there is no direction to normalise, and
    // both headings have to come out as plain zero vectors.
    TestWorld w(Rig(Vec3(0, 3, 0), "WheelerAttackMoveController", R"({"type": "WheelerAttackMoveController"})"));
    ASSERT_TRUE(w.loaded());
    w.Step(3);
    const MovementMotor& m = Motor(w);
    EXPECT_TRUE(Near(m.movementDirection, Vec3(0.0f)));
    EXPECT_TRUE(Near(m.facingDirection, Vec3(0.0f)));
}

TEST(HoverAttack, FliesToItsPointAndLetsTheDriveDieAwayThere) {
    TestWorld w(Rig(Vec3(0, -0.5f, 5), "HoverAttackMoveController", R"({"type": "HoverAttackMoveController"})"));
    ASSERT_TRUE(w.loaded());
    w.Step(1);
    // The point is half a metre short of the player's centre, measured on the ground plane.
    EXPECT_TRUE(Near(Motor(w).movementDirection, Normalized(Vec3(0, 0, 4.5f)), 1e-3f));

    PlaceHero(w, Vec3(0, -0.5f, 0.7f));  // its point is 0.2 m ahead, inside the 0.3 m stop distance
    // Seeds a full drive so that the decay shows: inside the stop distance each step leaves a
    // tenth of it, from 1 to 0.1 to 0.01.
    Motor(w).movementDirection = Vec3(0, 0, 1);
    w.Step(1);
    EXPECT_TRUE(Near(Motor(w).movementDirection, Vec3(0, 0, 0.1f)));
    w.Step(1);
    EXPECT_TRUE(Near(Motor(w).movementDirection, Vec3(0, 0, 0.01f)));

    PlaceHero(w, Vec3(0, -0.5f, 0.5f));  // exactly at its point
    w.Step(1);
    EXPECT_TRUE(std::isfinite(Motor(w).movementDirection.z));
}

TEST(TurretAttack, TheHeadFollowsThePlayerOnlyWithinTheArc) {
    struct Case {
        const char* name;
        float playerBearing;  // degrees from the turret's forward
        float headSettles;    // where the head ends up
    };
    const Case cases[] = {
        {"inside the arc", 30.0f, 30.0f},
        {"outside the arc: stops short of its 45 degree edge", 80.0f, 45.0f},
    };
    for (const Case& c : cases) {
        const float b = c.playerBearing * kDeg2Rad;
        // rotationAngle is the whole arc, so 90 allows 45 degrees to either side.
        TestWorld w(Rig(Vec3(std::sin(b) * 6, 0, std::cos(b) * 6), "StaticAttackController",
                        R"({"type": "StaticAttackController", "rotationAngle": 90, "rotationSpeed": 1,
                            "head": {"object": "head"}})",
                        R"(, {"id": "head", "name": "Head", "position": [0, 1, 0]})"));
        ASSERT_TRUE(w.loaded());
        Transform& head = w.Object("Head").transform();
        EXPECT_TRUE(w.Find<DroidBrain>("Droid").IsActive()) << "enabling the attack wakes the brain";
        w.Step(240);
        const float yaw = SignedAngle(Vec3Forward(), head.forward(), Vec3Up());
        if (c.headSettles < 45.0f) {
            EXPECT_NEAR(yaw, c.headSettles, 0.5f) << c.name;
        } else {
            EXPECT_LT(yaw, 45.0f) << c.name;
            EXPECT_GT(yaw, 40.0f) << c.name;
            // The head turns until the next wanted turn would leave the arc and then holds, so it
            // ends a little short of 45 degrees, and 30 more steps must not move it.
            const Quat held = head.rotation();
            w.Step(30);
            EXPECT_LT(Angle(held, head.rotation()), 1e-3f) << c.name << ": still while the wanted turn is outside";
        }
        // The head is at 1 m and the player's box centre at 0.5 m, so an aim that took in the
        // height would tip below the horizon.
        EXPECT_NEAR(head.forward().y, 0.0f, 1e-4f) << c.name << ": aims only horizontally";
    }
}

}  // namespace
}  // namespace hw
