/*
 * Checks cannon turning, firing and shot prediction, and the push a force source gives a rigid
 * body, by stepping small JSON scenes through a TestWorld. Each test builds its own world, asserts
 * that it loaded, feeds input or sets component fields, steps frames, and then reads back
 * transforms, velocities, line points or log counts. Input and field changes take effect in the
 * following step, so nearly every expectation depends on how many steps come before it. Expected
 * speeds come from force times the fixed step divided by mass, and expected arcs from the
 * ballistic formula worked out in the tests themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/AddForce.h"
#include "enemies/CannonArcAimer.h"
#include "enemies/Cannon_Shooter.h"
#include "enemies/ProjectileArc.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenPlayer.h"

namespace hw {
namespace {

/// A cannon at (0, 0, 0) with its muzzle 1 m up and 0.5 m ahead and an aim marker 10 m ahead of the
/// muzzle at `markerHeight` (both children, so they turn with it), a line, a recoil tween and an arc.
std::string CannonScene(float markerHeight = 1.0f) {
    // References such as "muzzle" or "aim" go by id, while the tests look objects up by name, so
    // the two must be kept in step separately. The marker's z of 10.5 is the muzzle's 0.5 plus the
    // 10 m of range. The raw string is split once to splice in markerHeight.
    return R"({"format": 1, "objects": [
  {"id": "cannon", "name": "Cannon", "components": [
    {"type": "Cannon_Shooter", "projectiles": ["templates/CannonBall.json"], "spawnPosition": {"object": "muzzle"},
     "Target_Pos": {"object": "marker"}, "line": {"object": "aim", "component": "LineRenderer"},
     "cannon_Anim": {"object": "barrel", "component": "TweenPlayer"}}],
   "children": [
    {"id": "barrel", "name": "Barrel", "components": [
      {"type": "TweenPlayer", "tweens": [{"id": "Recoil", "property": "Position", "relative": true,
        "from": [0, 0, -0.3], "to": [0, 0, 0], "duration": 0.3}]}]},
    {"id": "muzzle", "name": "Muzzle", "position": [0, 1, 0.5]},
    {"id": "marker", "name": "Marker", "position": [0, )" +
           std::to_string(markerHeight) + R"(, 10.5]}]},
  {"id": "aim", "name": "Aim", "components": [{"type": "LineRenderer"}]},
  {"id": "arc", "name": "Arc", "components": [
    {"type": "LineRenderer", "materials": ["materials/cannon/Arc.json"]},
    {"type": "ProjectileArc", "errorColor": [1, 0, 0, 1]},
    {"type": "CannonArcAimer", "cannon": {"object": "cannon"}, "arc": {"object": "arc", "component": "ProjectileArc"}}]}
]})";
}

// The cannon is a root object in the scene, so its local yaw is also its world yaw.
float Yaw(TestWorld& world) {
    return world.Object("Cannon").transform().localEulerAngles().y;
}

// The turn is measured in pixels from where the pointer stood on the first pressed frame, x 140:
// moving to 170 gives 30 degrees, and back to 150 gives 10.
TEST(CannonShooterTest, TurnsOnlyAboutItsVerticalAxisByHorizontalPointerPixels) {
    TestWorld world(CannonScene());
    ASSERT_TRUE(world.loaded());
    auto& cannon = world.Find<Cannon_Shooter>("Cannon");
    InputSystem& input = world.input();
    input.MouseMove({100, 100});
    world.Step(1);
    // Press and move land in the same frame, so the reference becomes 140 and not the earlier 100.
    // Had 100 been kept, the move to 170 would read 70 instead of 30.
    input.MouseButton(0, true);
    input.MouseMove({140, 100});
    world.Step(1);
    EXPECT_FLOAT_EQ(cannon.rotVal, 0.0f) << "the first frame of a press only takes the reference";
    EXPECT_TRUE(cannon.rotating());

    input.MouseMove({170, 260});
    world.Step(1);
    EXPECT_FLOAT_EQ(cannon.rotVal, 30.0f) << "a degree per pixel sideways; the 160 px up are ignored";
    EXPECT_NEAR(Yaw(world), 30.0f, 1e-3f);
    const Vec3 euler = world.Object("Cannon").transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-4f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-4f);

    input.MouseMove({150, 10});
    world.Step(1);
    EXPECT_FLOAT_EQ(cannon.rotVal, 10.0f);

    input.MouseButton(0, false);
    world.Step(1);
    // A pointer still tied to the reference at 140 would turn the cannon to 260 here.
    input.MouseMove({400, 10});
    world.Step(2);
    EXPECT_FLOAT_EQ(cannon.rotVal, 10.0f) << "released: the pointer no longer turns it";
    EXPECT_FALSE(cannon.rotating());
}

TEST(CannonShooterTest, SpaceFiresAProjectileAtTheMarkerWithTheForceOnce) {
    TestWorld world(CannonScene());
    ASSERT_TRUE(world.loaded());
    // The aim line gets its two points, muzzle and marker, while the cannon runs, so one step has
    // to pass before they are read.
    world.Step(1);
    const auto& aim = world.Find<LineRenderer>("Aim");
    ASSERT_EQ(aim.positionCount(), 2);
    EXPECT_EQ(aim.GetPosition(0), Vec3(0, 1, 0.5f));
    EXPECT_EQ(aim.GetPosition(1), Vec3(0, 1, 10.5f));

    // A yaw of 90 carries the muzzle from (0, 1, 0.5) to (0.5, 1, 0) and the marker to (10.5, 1,
    // 0), so a shot that ignored the cannon's rotation would fail both the position and the
    // direction check.
    world.Object("Cannon").transform().SetLocalEulerAngles(Vec3(0, 90, 0));  // marker now along +x
    world.input().KeyDown(KeyCode::Space);
    world.Step(1);
    world.input().KeyUp(KeyCode::Space);
    SceneObject* ball = world.FindObject("CannonBall");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(glm::distance(ball->transform().position(), Vec3(0.5f, 1, 0)), 0.0f, 1e-4f)
        << "at the muzzle";
    EXPECT_NEAR(ball->transform().forward().x, 1.0f, 1e-4f) << "looking at the marker";
    EXPECT_TRUE(world.Find<TweenPlayer>("Cannon/Barrel").IsPlaying("Recoil"));

    // The ball exists after the firing step, but its velocity is checked one step later, once
    // physics has integrated the force: 500 / 60 is about 8.33 m/s.
    world.Step(1);
    const RigidBody& body = *ball->GetComponent<RigidBody>();
    // 500 N for one step of 1/60 s on 1 kg, once.
    EXPECT_NEAR(body.velocity.x, 500.0f * Time::fixedDeltaTime(), 0.05f);
    EXPECT_NEAR(body.velocity.z, 0.0f, 1e-3f);
    const float afterOne = body.velocity.x;
    // A force repeated each step would add about 8.33 m/s every time, over 40 m/s in five steps.
    // The bound is one-sided, so a loss of speed would still pass.
    world.Step(5);
    EXPECT_LE(body.velocity.x, afterOne + 1e-3f) << "applied once, not every frame";
    EXPECT_NE(world.Object("Cannon").transform().localEulerAngles().y, 0.0f);

    int balls = 0;
    world.engine().ForEachObject([&](SceneObject& o) {
        // Objects already marked destroyed are left out, so the count covers live balls only.
        balls += !o.destroyed() && o.name() == "CannonBall" ? 1 : 0;
        return true;
    });
    EXPECT_EQ(balls, 1) << "one shot per press";
}

TEST(CannonShooterTest, AProjectileIndexOutsideTheListFiresNothingAndSaysSoOnce) {
    TestWorld world(CannonScene());
    ASSERT_TRUE(world.loaded());
    // The scene lists a single projectile, so index 0 is the only one in range.
    world.Find<Cannon_Shooter>("Cannon").currentProjectile = 3;
    // The key is released for a step between presses, so the second round is a new press that must
    // fail silently; the log count of 1 below relies on both rounds having tried to fire.
    for (int i = 0; i < 2; ++i) {
        world.input().KeyDown(KeyCode::Space);
        world.Step(1);
        world.input().KeyUp(KeyCode::Space);
        world.Step(1);
    }
    EXPECT_EQ(world.FindObject("CannonBall"), nullptr);
    EXPECT_EQ(world.log().Count(
                  "Cannon_Shooter on Cannon: no projectile template at currentProjectile 3; nothing fired"),
              1u);
}

TEST(ProjectileArcTest, DrawsIterationsPlusOnePointsFromTheOriginAlongTheShot) {
    TestWorld world(CannonScene());
    ASSERT_TRUE(world.loaded());
    auto& arc = world.Find<ProjectileArc>("Arc");
    const auto& line = world.Find<LineRenderer>("Arc");
    world.Find<CannonArcAimer>("Arc").SetEnabled(false);  // drive the arc by hand here
    const float speed = 10.0f, distance = 8.0f, gravity = 9.81f, angle = 0.6f;
    arc.UpdateArc(speed, distance, gravity, angle, Vec3(1, 0, 0), true);
    // 21 points are the 20 default iterations plus the origin.
    ASSERT_EQ(line.positionCount(), 21);
    // The points are local to the arc object: x stays 0, y is height and z is distance along the
    // shot. The direction (1, 0, 0) therefore shows up in the object's rotation and not in the
    // points.
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_EQ(line.GetPosition(0), Vec3(0.0f));
    for (int i : {5, 20}) {
        // With 20 equal steps over 8 m, point 5 lies at x = 2, reached at t = 0.242 s and a height
        // of about 1.08 m; point 20 lies at x = 8, t = 0.969 s, at about 0.86 m.
        const float x = distance / 20.0f * static_cast<float>(i);
        const float t = x / (std::cos(angle) * speed);
        const Vec3 p = line.GetPosition(i);
        EXPECT_FLOAT_EQ(p.x, 0.0f);
        EXPECT_NEAR(p.y, std::sin(angle) * speed * t - 0.5f * gravity * t * t, 1e-4f) << "point " << i;
        EXPECT_FLOAT_EQ(p.z, x);
    }
    EXPECT_NEAR(world.Object("Arc").transform().forward().x, 1.0f, 1e-5f) << "turned to the direction";

    // The iteration count is read again on each update, so an existing line shrinks from 21 points
    // to 5.
    arc.iterations = 4;
    arc.UpdateArc(speed, distance, gravity, angle, Vec3(0, 0, 1), true);
    EXPECT_EQ(line.positionCount(), 5);
}

TEST(ProjectileArcTest, ColoursTheLineByWhetherTheShotCanBeMade) {
    TestWorld world(CannonScene());
    ASSERT_TRUE(world.loaded());
    world.Find<CannonArcAimer>("Arc").SetEnabled(false);
    auto& arc = world.Find<ProjectileArc>("Arc");
    auto& line = world.Find<LineRenderer>("Arc");
    // Must match the colour in the arc's material file, since initialColor is compared with it
    // exactly.
    const Color authored(0.3f, 0.95f, 0.45f, 1.0f);
    EXPECT_EQ(arc.initialColor, authored) << "captured from the line's material at creation";
    struct Case {
        const char* what;
        float speed, angle;
        bool valid;
        Color expected;
    };
    // The rows run in order on one arc. The third proves that the authored colour returns after
    // red, and the last two pass valid = true yet expect red, because a shot with no horizontal
    // speed cannot cover the distance.
    const Case cases[] = {
        {"a valid shot", 10.0f, 0.5f, true, authored},
        {"an invalid shot", 10.0f, 0.5f, false, Color::Red()},
        {"back to valid", 10.0f, 0.5f, true, authored},
        {"straight up never gets anywhere", 10.0f, kPi / 2.0f, true, Color::Red()},
        {"no speed", 0.0f, 0.3f, true, Color::Red()},
    };
    for (const Case& c : cases) {
        arc.UpdateArc(c.speed, 6.0f, 9.81f, c.angle, Vec3(0, 0, 1), c.valid);
        EXPECT_EQ(line.material()->color(), c.expected) << c.what;
        for (int i = 0; i < line.positionCount(); ++i) {
            const Vec3 p = line.GetPosition(i);
            // Straight up or at zero speed, the time to reach a given x divides by nearly or
            // exactly zero, so unguarded points could become infinite or NaN.
            EXPECT_TRUE(std::isfinite(p.y) && std::isfinite(p.z)) << c.what << ", point " << i;
        }
    }
}

TEST(ProjectileArcTest, TheAimerShowsWhereTheCannonsShotComesDown) {
    struct Case {
        const char* what;
        float force;
        bool valid;
    };
    // The marker lies on the ground 10 m ahead of the muzzle, 1 m below it; the shot flies
    // straight at it and gravity bends it down.
    const Case cases[] = {
        {"500 N: 8.3 m/s comes down after 3.1 m", 500.0f, false},
        {"6000 N: 100 m/s comes down after 9.55 m", 6000.0f, true},
    };
    for (const Case& c : cases) {
        TestWorld world(CannonScene(0.0f));
        ASSERT_TRUE(world.loaded());
        // The field named speed holds a force in newtons; Predict turns it into a launch speed,
        // 500 becoming 8.33 m/s. It is set before the step so that the drawn arc already uses it.
        world.Find<Cannon_Shooter>("Cannon").speed = c.force;
        world.Step(1);
        const auto& aimer = world.Find<CannonArcAimer>("Arc");
        const CannonArcAimer::Shot shot = aimer.Predict();
        EXPECT_NEAR(shot.speed, c.force * Time::fixedDeltaTime(), 1e-3f) << c.what;
        // This distance is horizontal: measured straight to the marker, including the 1 m drop, it
        // would be about 10.05.
        EXPECT_FLOAT_EQ(shot.markerDistance, 10.0f) << c.what;
        const auto& line = world.Find<LineRenderer>("Arc");
        ASSERT_EQ(line.positionCount(), 21) << c.what;
        EXPECT_NEAR(line.GetPosition(20).z, shot.landingDistance, 1e-3f)
            << c.what << ": drawn to the landing";
        EXPECT_NEAR(line.GetPosition(20).y, -1.0f, 1e-2f) << c.what << ": down at the marker's height";
        EXPECT_NEAR(shot.landingDistance, c.valid ? 9.55f : 3.11f, 0.01f) << c.what;
        EXPECT_EQ(world.Object("Arc").transform().position(), Vec3(0, 1, 0.5f))
            << c.what << ": at the muzzle";
        auto& renderer = world.Find<LineRenderer>("Arc");
        // Both sides are booleans, so the line must have its authored colour exactly when the shot
        // counts as valid. Landing at 9.55 m for a 10 m marker is close enough, 3.11 m is not.
        EXPECT_EQ(renderer.material()->color() == world.Find<ProjectileArc>("Arc").initialColor, c.valid)
            << c.what;
        // The object is turned but stays level. Pitching it down the aim would give a z of about
        // 0.995 and fail; the downward angle belongs in the points.
        EXPECT_NEAR(world.Object("Arc").transform().forward().z, 1.0f, 1e-4f) << c.what << ": along the aim";
    }
}

/// A 2 kg body at `at` with an AddForce pushed from a source at the origin.
std::string PushScene(Vec3 at, float factor) {
    // Gravity is off, so the push alone accounts for the velocity the tests read.
    return R"({"format": 1, "objects": [
      {"id": "source", "name": "Source"},
      {"name": "Crate", "position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(], "components": [
        {"type": "BoxCollider"}, {"type": "RigidBody", "mass": 2, "useGravity": false},
        {"type": "AddForce", "Damage_Source": {"object": "source"}, "Additional_Force": )" +
           std::to_string(factor) + "}]}]}";
}

TEST(AddForceTest, PushesAwayFromTheSourceByTheDistanceTimesTheFactor) {
    struct Case {
        const char* what;
        Vec3 at;
        float factor;
    };
    // The force is the offset from the source times the factor, so it grows with distance: 60 N on
    // 2 kg for one step gives 0.5 m/s, 120 N gives 1 m/s towards -z, and the diagonal gets 30 N,
    // or 0.25 m/s, on each axis.
    const Case cases[] = {
        {"1 m away", Vec3(1, 0, 0), 60.0f},
        {"twice as far, twice the push", Vec3(0, 0, -2), 60.0f},
        {"diagonally above", Vec3(1, 1, 1), 30.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(PushScene(c.at, c.factor));
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        world.Find<AddForce>("Crate").ApplyForce();
        world.Step(1);
        const RigidBody& body = world.Find<RigidBody>("Crate");
        // A force over one step of 1/60 s on 2 kg.
        const Vec3 expected = c.at * c.factor * Time::fixedDeltaTime() / 2.0f;
        // The length of the difference vector checks size and direction together.
        EXPECT_NEAR(glm::distance(body.velocity, expected), 0.0f, 1e-3f) << c.what;
        world.Step(3);
        EXPECT_NEAR(glm::distance(body.velocity, expected), 0.0f, 1e-3f) << c.what << ": once";
    }
}

TEST(AddForceTest, APushBeforeTheFirstFrameFindsTheBodyAndAMissingSourceIsReportedOnce) {
    {
        // The inner scope destroys this world before the second one is built.
        TestWorld world(PushScene(Vec3(0, 0, 3), 60.0f));
        ASSERT_TRUE(world.loaded());
        world.Find<AddForce>("Crate").ApplyForce();  // no frame yet
        world.Step(1);
        EXPECT_GT(world.Find<RigidBody>("Crate").velocity.z, 0.0f);
    }
    TestWorld world(PushScene(Vec3(0, 0, 3), 60.0f));
    ASSERT_TRUE(world.loaded());
    // Clearing the reference leaves the component itself in place, so both calls reach the
    // missing-source path but only one message may be logged.
    world.Find<AddForce>("Crate").Damage_Source.Reset();
    world.Find<AddForce>("Crate").ApplyForce();
    world.Find<AddForce>("Crate").ApplyForce();
    EXPECT_EQ(world.log().Count("AddForce on Crate: no Damage_Source; nothing pushed"), 1u);
}

}  // namespace
}  // namespace hw
