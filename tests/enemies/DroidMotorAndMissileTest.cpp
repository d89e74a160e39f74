/*
 * Checks things that move by themselves: a droid's rolling wheels, homing missiles, the demo
 * motor, and the demo trigger that the player sets off. Most tests load a small JSON scene, change
 * one input, step the world at sixty frames a second and compare with a value worked out by hand.
 * The wheel tests move the body themselves and look only at how the wheels follow. Two tests use
 * real content instead: the droid's missile template and the showcase scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/DemoMotor.h"
#include "enemies/DemoTrigger.h"
#include "enemies/ProjectileTargetable.h"
#include "enemies/WheelerMovementMotor.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"

namespace hw {
namespace {

// Yields a JSON array, the form in which MissileScene takes the player's position.
std::string Vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A kinematic droid body (the free motor leaves it alone, so only the test moves it) with two wheels.
constexpr const char* kWheeler = R"({"format": 1, "name": "Wheels", "objects": [
  {"name": "Droid", "components": [
     {"type": "RigidBody", "isKinematic": true, "useGravity": false}, {"type": "DroidBrain"},
     {"type": "WheelerMovementMotor", "rightWheel": {"object": "right"}, "leftWheel": {"object": "left"},
      "wheelMoveSpeed": 30, "wheelTurnSpeed": 0.25}],
   "children": [{"id": "right", "name": "Right", "position": [0.4, 0.3, 0]},
                {"id": "left", "name": "Left", "position": [-0.4, 0.3, 0]}]}]})";

TEST(WheelerMotor, SpinsTheWheelsByTravelAndByTheRawYawChange) {
    struct Case {
        const char* name;
        float yawBefore, yawAfter;
        float forwardTravel;
        float rightSpin, leftSpin;  // degrees about each wheel's own x axis
    };
    // Each metre forward turns both wheels by 30 degrees. The old yaw minus the new one, times
    // 0.25, is added on the right and subtracted on the left: from 10 to 20 that is -10 x 0.25 =
    // -2.5 on the right and +2.5 on the left.
    const Case cases[] = {
        // 1 - 359 = -358 taken as it is: the turning term is +358 x 0.25 on the right wheel.
        {"yaw crossing 0 from 359 to 1", 359.0f, 1.0f, 0.0f, 89.5f, -89.5f},
        {"turning right by 10 degrees", 10.0f, 20.0f, 0.0f, -2.5f, 2.5f},
        {"rolling forward a metre", 40.0f, 40.0f, 1.0f, 30.0f, 30.0f},
        {"reversing a metre", 40.0f, 40.0f, -1.0f, -30.0f, -30.0f},
    };
    for (const Case& c : cases) {
        TestWorld w(kWheeler);
        ASSERT_TRUE(w.loaded());
        Transform& body = w.Object("Droid").transform();
        // The yaw is set before the brain wakes, and one step lets the motor take it as its old
        // angle. The wheels' start poses are read only after that step, so whatever it rolled does
        // not count.
        body.SetRotation(Euler(0.0f, c.yawBefore, 0.0f));
        w.Find<DroidBrain>("Droid").Activate();
        w.Step(1);
        const Quat rightStart = w.Object("Right").transform().localRotation();
        const Quat leftStart = w.Object("Left").transform().localRotation();
        body.SetPositionAndRotation(body.position() + body.forward() * c.forwardTravel, Euler(0.0f, c.yawAfter, 0.0f));
        w.Step(1);
        const Quat right = w.Object("Right").transform().localRotation();
        const Quat left = w.Object("Left").transform().localRotation();
        // Multiplying the spin on the right applies it about the wheel's own x axis.
        EXPECT_LT(Angle(right, rightStart * Euler(c.rightSpin, 0.0f, 0.0f)), 0.05f) << c.name;
        EXPECT_LT(Angle(left, leftStart * Euler(c.leftSpin, 0.0f, 0.0f)), 0.05f) << c.name;
        EXPECT_FLOAT_EQ(w.Find<WheelerMovementMotor>("Droid").oldAngle, c.yawAfter) << c.name;
    }
}

TEST(WheelerMotor, StandsStillWhileTheBrainIsNotReadyAndCatchesUpAfter) {
    TestWorld w(kWheeler);
    ASSERT_TRUE(w.loaded());
    w.Step(1);
    Transform& body = w.Object("Droid").transform();
    // While the brain is not ready the motor neither turns the wheels nor updates the position it
    // measures from, so this travel stays owed: 2 x 30 = 60 degrees.
    body.SetPosition(Vec3(0, 0, 2));
    w.Step(3);
    EXPECT_LT(Angle(w.Object("Right").transform().localRotation(), QuatIdentity()), 1e-3f);
    w.Find<DroidBrain>("Droid").Activate();
    w.Step(1);
    EXPECT_LT(Angle(w.Object("Right").transform().localRotation(), Euler(60.0f, 0.0f, 0.0f)), 0.05f)
        << "the first ready update rolls the wheels by the two metres made meanwhile";
}

// A missile placed in the scene (so no weapon launched it) facing +z, and, unless `player` is
// empty, a player box whose centre is at `player`. Nothing stops it: it hits no layers.
std::string MissileScene(const std::string& player, const std::string& missileFields) {
    // `missileFields` follows a value inside the component, so unless empty it must begin with a
    // comma. With noise at 0 the course can be worked out in advance.
    std::string s = R"({"format": 1, "name": "Missile", "objects": [
      {"name": "Missile", "components": [{"type": "ProjectileTargetable", "hitLayers": [], "noise": 0)" +
                    missileFields + "}]}";
    if (!player.empty())
        s += R"(, {"name": "Player", "tag": "Player", "position": )" + player +
             R"(, "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
    return s + "]}";
}

TEST(HomingMissile, TurnsAtHalfRateTowardsATargetBehindIt) {
    struct Case {
        const char* name;
        float bearing;     // degrees between the missile's forward and the player
        float rateFactor;  // turned share of the angle per second, over seekPrecision
    };
    // One step turns the missile by bearing x factor x seekPrecision / 60. Both cases come to the
    // same number of degrees, since 60 x 2 = 120 x 1, so only the turned share of the bearing
    // tells the two rates apart.
    const Case cases[] = {{"player ahead", 60.0f, 2.0f}, {"player behind", 120.0f, 1.0f}};
    for (const Case& c : cases) {
        const float b = c.bearing * kDeg2Rad;
        TestWorld w(MissileScene(Vec(Vec3(std::sin(b), 0, std::cos(b)) * 10.0f), ""));
        ASSERT_TRUE(w.loaded());
        auto& missile = w.Find<ProjectileTargetable>("Missile");
        w.Step(1);
        const float turned = Angle(Vec3Forward(), missile.dir);
        EXPECT_NEAR(turned / c.bearing, c.rateFactor * missile.seekPrecision / 60.0f, 1e-3f) << c.name;
        EXPECT_LT(Angle(missile.transform().forward(), missile.dir), 0.01f) << c.name << ": looks along its course";
    }
}

TEST(HomingMissile, StartsFromRestAndSpeedsUpTowardsItsSpeed) {
    // The target lies straight ahead, so the course stays on the z axis and z equals the distance
    // flown.
    TestWorld w(MissileScene("[0, 0, 40]", ""));
    ASSERT_TRUE(w.loaded());
    auto& missile = w.Find<ProjectileTargetable>("Missile");
    EXPECT_FLOAT_EQ(missile.currentSpeed, 0.0f);
    w.Step(1);
    EXPECT_NEAR(missile.currentSpeed, 10.0f / 60.0f, 1e-4f) << "a blend of 1/60 towards 10";
    // The step already flies at the raised speed: 0.167 m/s for 1/60 s is 0.0028 m.
    EXPECT_NEAR(missile.flownDistance(), missile.currentSpeed / 60.0f, 1e-6f);
    w.Step(59);
    // Each step closes a sixtieth of the gap to 10, so after 60 steps (59/60)^60 = 0.365 of it is
    // left and the speed is about 6.35.
    EXPECT_NEAR(missile.currentSpeed, 10.0f * (1.0f - std::pow(1.0f - 1.0f / 60.0f, 60.0f)), 1e-3f);
    EXPECT_NEAR(missile.transform().position().z, missile.flownDistance(), 1e-4f);
}

TEST(HomingMissile, EdgeCasesKeepItsCourseFinite) {
    struct Case {
        const char* name;
        std::string player;
        std::string fields;
        Vec3 course;  // the expected flight direction after a second
    };
    const Case cases[] = {
        {"no player in the scene: straight ahead at full speed", "", "", Vec3Forward()},
        {"a zero turn rate never turns", "[10, 0, 0]", R"(, "seekPrecision": 0)", Vec3Forward()},
        // Its first step moves it by almost nothing, so it sits on the point and dives.
        {"a target right on the missile", "[0, 0, 0]", "", Vec3(0.0f)},
    };
    for (const Case& c : cases) {
        TestWorld w(MissileScene(c.player, c.fields));
        ASSERT_TRUE(w.loaded());
        auto& missile = w.Find<ProjectileTargetable>("Missile");
        w.Step(60);
        const Vec3 p = missile.transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        EXPECT_TRUE(std::isfinite(missile.dir.x) && std::isfinite(missile.dir.y) && std::isfinite(missile.dir.z))
            << c.name;
        // A zero course marks the case whose direction is left open; there the values only have to
        // be finite.
        if (SqrMagnitude(c.course) > 0.0f) {
            // The missile started at the origin, so its position, taken as a vector, is also the
            // direction it has flown.
            EXPECT_LT(Angle(p, c.course), 0.01f) << c.name;
            EXPECT_LT(Angle(missile.dir, c.course), 0.01f) << c.name;
        }
        if (c.player.empty()) {
            // Without a target there is no build-up of speed: 60 steps at 10 m/s give 10 m.
            EXPECT_NEAR(p.z, 10.0f, 1e-3f) << c.name << ": the base's own move at its speed";
        }
    }
}

// A droid whose gun fires one missile and which is then destroyed: the missile is the scene's now.
TEST(HomingMissile, FliesOnWhenItsDroidIsDestroyedAndRemovesItselfAtItsEnd) {
    TestWorld w(R"({"format": 1, "name": "Gun", "objects": [
      {"name": "Droid", "components": [{"type": "DroidBrain"}, {"type": "DroidSight"}],
       "children": [{"name": "Gun", "components": [
          {"type": "DroidWeapon", "projectile": "templates/DroidMissile.json", "range": 100}]}]}]})");
    ASSERT_TRUE(w.loaded());
    w.Step(1);
    ASSERT_TRUE(w.Find<DroidWeapon>("Droid/Gun").Fire());
    w.Step(10);
    auto* missile = w.engine().FindObjectOfType<ProjectileTargetable>();
    ASSERT_NE(missile, nullptr);
    // The missile removes itself later, so it is followed through a Ref, which then turns false,
    // and not through the pointer.
    Ref<ProjectileTargetable> handle(missile);
    Destroy(w.Object("Droid"));
    w.Step(1);
    // Read after the step that removes the droid, so any growth from here on is flown without it.
    const float flown = handle->flownDistance();
    w.Step(30);
    ASSERT_TRUE(handle) << "still flying after its droid is gone";
    EXPECT_GT(handle->flownDistance(), flown);
    // The template's flight lasts five seconds; the blast lingers briefly, then it is gone.
    w.Step(6 * 60);
    EXPECT_FALSE(handle);
    // Goes through the log of the whole run, so an error raised while the droid or the missile was
    // being removed fails the test too.
    for (const LogEntry& e : w.log().entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST(DemoMotor, PullsTheBodyToItsWalkingSpeedAndLeavesFallingToGravity) {
    TestWorld w(R"({"format": 1, "name": "Demo", "objects": [
      {"name": "Droid", "position": [0, 10, 0], "components": [
         {"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "useGravity": true},
         {"type": "DemoMotor", "walkingSpeed": 3, "movementDirection": [1, 0, 0]}]}]})");
    ASSERT_TRUE(w.loaded());
    // Half a second of falling covers about 1.2 m of the 10 m, and the scene has no floor to stop
    // it.
    w.Step(30);
    const RigidBody& body = w.Find<RigidBody>("Droid");
    EXPECT_NEAR(body.velocity.x, 3.0f, 1e-2f);
    // One frame of gravity is 9.81 / 60 = 0.16 m/s, so a tolerance of 0.2 allows for about one
    // step of difference.
    EXPECT_NEAR(body.velocity.y, -9.81f * 0.5f, 0.2f) << "the drive does not hold it up";
}

TEST(DemoTrigger, AnswersOnlyThePlayerAndEntersOnceWhenAskedTo) {
    struct Case {
        const char* name;
        bool once;
        int enters;
    };
    const Case cases[] = {{"triggered once", true, 1}, {"every time", false, 3}};
    for (const Case& c : cases) {
        TestWorld w(std::string(R"({"format": 1, "name": "Trigger", "objects": [
          {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                          {"type": "DemoTrigger", "triggeredOnce": )") +
                    (c.once ? "true" : "false") + R"(}]},
          {"name": "Player", "tag": "Player", "position": [0, 0, 10], "components": [
             {"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "isKinematic": true}]},
          {"name": "Crate", "position": [0, 0, 10], "components": [
             {"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "isKinematic": true}]}]})");
        ASSERT_TRUE(w.loaded());
        auto& trigger = w.Find<DemoTrigger>("Zone");
        int enters = 0, exits = 0;
        trigger.onEnter.AddListener([&] { ++enters; });
        trigger.onExit.AddListener([&] { ++exits; });
        // Each pass puts the player and the crate into the 2 m zone together and takes both out to
        // 10 m, so a trigger that also answered the crate would count too many. The two steps
        // after each move let the physics report it.
        for (int pass = 0; pass < 3; ++pass) {
            w.Object("Player").transform().SetPosition(Vec3(0.0f));
            w.Object("Crate").transform().SetPosition(Vec3(0.0f));
            w.Step(2);
            w.Object("Player").transform().SetPosition(Vec3(0, 0, 10));
            w.Object("Crate").transform().SetPosition(Vec3(0, 0, 10));
            w.Step(2);
        }
        EXPECT_EQ(enters, c.enters) << c.name;
        EXPECT_EQ(exits, 3) << c.name << ": every exit, the crate's never";
    }
}

// The showcase's rover rolls on its demo motor into the dock, whose trigger lights up and parks it.
TEST(DemoTrigger, TheShowcaseRoverDocks) {
    TestWorld w;
    ASSERT_TRUE(w.Load(HW_SOURCE_DIR "/content/scenes/Showcase.json"));
    auto& lamp = w.Find<Light>("DroidDemo/Dock/DockLight");
    auto& rover = w.Find<RigidBody>("DroidDemo/DemoRover");
    w.Step(60);
    // The lamp has to be dark first, or the loop below would end at once and prove nothing about
    // docking.
    EXPECT_FALSE(lamp.enabled());
    EXPECT_GT(rover.velocity.z, 0.5f) << "rolling towards the dock";
    int frames = 0;
    // Stops at the first lit frame; the limit of 900 frames makes a rover that does not dock fail
    // the check below instead of hanging the test.
    while (frames < 15 * 60 && !lamp.enabled()) {
        w.Step(1);
        ++frames;
    }
    EXPECT_TRUE(lamp.enabled()) << "docked within fifteen seconds";
    EXPECT_TRUE(rover.isKinematic) << "and parked";
    const Vec3 parked = rover.transform().position();
    w.Step(60);
    EXPECT_LT(Distance(parked, rover.transform().position()), 1e-3f);
}

}  // namespace
}  // namespace hw
