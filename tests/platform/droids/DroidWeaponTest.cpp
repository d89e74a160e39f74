/*
 * Fires a droid's weapon by direct calls and follows the shot through flight, explosion, return to
 * the pool and reuse, then checks what the blast does to nearby objects. Turret() writes the armed
 * droid, ShotOf() fetches a projectile from the running world, and stepping the world moves it.
 * Most expected numbers follow from 60 frames a second and a shot speed of 20 m/s, a third of a
 * metre per frame. Where a shot may be destroyed, a Ref is held, which tests false once its target
 * is gone.
 */
#include <gtest/gtest.h>

#include "platform/droids/DroidTestKit.h"
#include "platform/droids/DroidProjectile.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// A turret at the origin whose muzzle (inside its own box) points down +z at 0.8 m up.
std::string Turret(const std::string& weaponFields = "") {
    // The muzzle sits at z = 0.3 while the droid's box reaches to 0.5, so shots start inside their
    // owner's collider and must not hit it. weaponFields comes last, so a test can repeat a key
    // such as fireInterval and count on the later value replacing the one written here.
    return R"(, {"id": "droid", "name": "Droid", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "RigidBody", "isKinematic": true, "useGravity": false},
        {"type": "DroidBrain", "spotWhenSeen": false},
        {"type": "DroidWeapon", "projectile": ")" +
           test::Fixture("shot.json") + R"(", "muzzle": {"object": "muzzle"}, "aimPivot": {"object": "head"},
         "range": 10, "fireInterval": 1)" +
           weaponFields + R"(}],
      "children": [{"id": "head", "name": "Head", "position": [0, 0.3, 0],
                    "children": [{"id": "muzzle", "name": "Muzzle", "position": [0, 0, 0.3]}]}]})";
}

// The wall is 0.2 thick and centred at z = 5, so its near face, where shots hit, is at 4.9.
const char* kWall =
    R"(, {"name": "Wall", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [6, 4, 0.2]}]})";

class DroidWeaponTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterDroidTestTypes(); }
};

// Returns the first projectile in the engine's list, or null if there is none. With several shots
// in the pool this need not be the one fired last.
DroidProjectile* ShotOf(TestWorld& world) {
    std::vector<DroidProjectile*> shots;
    world.engine().FindObjectsOfType(shots, true);
    return shots.empty() ? nullptr : shots.front();
}

TEST_F(DroidWeaponTest, FiresOncePerIntervalAndReusesItsShots) {
    TestWorld world(test::DroidScene(Turret() + kWall));
    ASSERT_TRUE(world.loaded());
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    ASSERT_TRUE(weapon.Fire());
    EXPECT_FALSE(weapon.Fire()) << "reloading";
    DroidProjectile* shot = ShotOf(world);
    ASSERT_NE(shot, nullptr);
    // Kept to check later that the second firing brings back this very object.
    const Ref<DroidProjectile> first(shot);
    EXPECT_EQ(shot->transform().parent(), nullptr) << "shots fly free of the droid";
    EXPECT_NEAR(shot->transform().position().z, 0.3f, 1e-4f);
    world.Step(20);  // 20 m/s: the wall's face at 4.9 m is reached within 15 frames
    ASSERT_TRUE(shot->exploded());
    EXPECT_NEAR(shot->transform().position().z, 4.9f, 1e-3f);
    EXPECT_FALSE(shot->body->activeSelf());
    EXPECT_TRUE(shot->explosionEffect->activeSelf());
    world.Step(8);  // the explosion lingers 0.1 s, then the shot is put away
    EXPECT_FALSE(shot->sceneObject().activeSelf());
    // Together with the 20 and 8 frames before, this makes 63, just past the reload time of one
    // second.
    world.Step(35);
    ASSERT_TRUE(weapon.Fire());
    EXPECT_EQ(weapon.pooledCount(), weapon.maxProjectiles) << "the first shot made the whole pool";
    EXPECT_EQ(ShotOf(world), first.get()) << "the same shot, re-armed";
    EXPECT_FALSE(shot->exploded());
    // A reused shot must start its distance from zero, or it would soon reach its maximum and
    // explode early.
    EXPECT_LT(shot->flownDistance(), 0.01f);
    EXPECT_TRUE(shot->body->activeSelf());
    EXPECT_FALSE(shot->explosionEffect->activeSelf());
}

TEST_F(DroidWeaponTest, AtMostMaxProjectilesFlyAtOnce) {
    // With no reload time, the third Fire() can be refused only because two shots are already out;
    // no frame passes in which one could finish.
    TestWorld world(test::DroidScene(Turret(R"(, "fireInterval": 0, "maxProjectiles": 2)")));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    EXPECT_TRUE(weapon.Fire());
    EXPECT_TRUE(weapon.Fire());
    EXPECT_FALSE(weapon.Fire());
    EXPECT_EQ(weapon.pooledCount(), 2);
}

TEST_F(DroidWeaponTest, AShotOutlivesItsDroidAndThenRemovesItself) {
    TestWorld world(test::DroidScene(Turret() + kWall));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    ASSERT_TRUE(weapon.Fire());
    const Ref<DroidProjectile> shot(ShotOf(world));
    // Three frames carry the shot 1 m, well short of the wall, so the droid is destroyed while its
    // shot is in mid-air.
    world.Step(3);
    Destroy(world.Object("Droid"));
    world.Step(1);
    ASSERT_TRUE(shot);
    const float flown = shot->flownDistance();
    world.Step(1);
    EXPECT_GT(shot->flownDistance(), flown) << "it flies on";
    EXPECT_EQ(shot->weapon(), nullptr) << "and knows its weapon is gone";
    // The 4.6 m to the wall take about 14 frames and the explosion about 6 more, so these 30 leave
    // ample time for both.
    world.Step(30);
    EXPECT_FALSE(shot) << "after its explosion it is destroyed, having no pool to go back to";
}

TEST_F(DroidWeaponTest, ShotsWaitingInThePoolGoWithTheirWeapon) {
    TestWorld world(test::DroidScene(Turret() + kWall));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    ASSERT_TRUE(weapon.Fire());
    const Ref<DroidProjectile> shot(ShotOf(world));
    // Flight and explosion need about 20 frames, so by now the shot is inactive and waiting in the
    // pool. That is the difference from the test above, where the shot was still flying when its
    // droid went.
    world.Step(40);
    ASSERT_FALSE(shot->sceneObject().activeSelf());
    Destroy(world.Object("Droid"));
    world.Step(1);
    EXPECT_FALSE(shot);
}

TEST_F(DroidWeaponTest, RangeIsTheDistanceFromTheMuzzleToTheTargetsMiddle) {
    TestWorld world(test::DroidScene(Turret()));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    Transform& hero = world.Object("Hero").transform();
    world.Step(1);
    EXPECT_TRUE(weapon.IsInRange(hero));
    // Muzzle at (0, 0.8, 0.3), hero's middle at (0, 0.85, z): in range up to z = 10.3.
    hero.SetPosition(Vec3(0.0f, 0.05f, 10.2f));
    // At z = 10.2 the middle is 9.9 m from the muzzle, and at 10.4 it is 10.1 m. No frame is
    // stepped after moving the hero, so the range has to be measured from its current position.
    EXPECT_TRUE(weapon.IsInRange(hero));
    hero.SetPosition(Vec3(0.0f, 0.05f, 10.4f));
    EXPECT_FALSE(weapon.IsInRange(hero));
}

TEST_F(DroidWeaponTest, SeekTurnsTheAimPivotAtItsAimSpeed) {
    TestWorld world(test::DroidScene(Turret(), Vec3(6.0f, 0.05f, 0.0f)));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    Transform& head = world.Object("Droid/Head").transform();
    Transform& hero = world.Object("Hero").transform();
    world.Step(1);
    weapon.Seek(hero);
    EXPECT_NEAR(Angle(Vec3Forward(), head.forward()), 3.0f, 0.05f) << "180 degrees a second, one frame";
    // The head has to turn about 90 degrees, and at 3 degrees a call the 41 calls allow 123.
    // Seek() advances by one frame's worth, so it is called once per step.
    for (int i = 0; i < 40; ++i) {
        world.Step(1);
        weapon.Seek(hero);
    }
    const Vec3 aim = Normalized(Vec3(6.0f, 0.85f, 0.0f) - head.position());
    EXPECT_LT(Angle(head.forward(), aim), 0.5f);
}

TEST_F(DroidWeaponTest, AWeaponWithoutAUsableShotSaysSoOnceAndNeverFires) {
    struct Case {
        const char* name;
        std::string fields;
        const char* line;
    };
    // Both rows override the projectile that Turret() sets: one with nothing, the other with a
    // template whose root lacks the needed component.
    const Case cases[] = {
        {"no template", R"(, "projectile": null)", "no projectile template"},
        {"a template without a projectile", R"(, "projectile": ")" + test::Fixture("plain_root.json") + "\"",
         "has no DroidProjectile on its root"},
    };
    for (const Case& c : cases) {
        // Without a reload time the second Fire() gets past the interval and meets the missing
        // shot again, which is what could log the message twice.
        TestWorld world(test::DroidScene(Turret(c.fields + R"(, "fireInterval": 0)")));
        ASSERT_TRUE(world.loaded()) << c.name;
        auto& weapon = world.Find<DroidWeapon>("Droid");
        world.Step(1);
        EXPECT_FALSE(weapon.Fire()) << c.name;
        EXPECT_FALSE(weapon.Fire()) << c.name;
        world.Step(1);
        EXPECT_EQ(test::LinesWith(world.log(), c.line), 1) << c.name;
        EXPECT_EQ(world.FindObject("NotAShot"), nullptr) << c.name;
    }
}

// Shares the weapon fixture for its type registration, since these shots are fired from the same
// turret.
class DroidProjectileTest : public DroidWeaponTest {};

TEST_F(DroidProjectileTest, TheBlastHurtsEachObjectOnceWithFalloffAndPushesBodies) {
    // The shot meets the target's near face head on; a crate stands beside the impact point.
    TestWorld world(test::DroidScene(Turret() + R"(,
        {"name": "Target", "position": [0, 0.8, 5], "components": [
            {"type": "BoxCollider", "size": [1, 1, 0.2]}, {"type": "BoxCollider", "size": [1, 1, 0.2], "center": [0, 0, 0.3]},
            {"type": "RecordingHealth"}]},
        {"name": "Bystander", "position": [0.3, 0.8, 4.2], "components": [
            {"type": "SphereCollider", "radius": 0.1}, {"type": "RecordingHealth"}]},
        {"name": "Crate", "position": [0.7, 0.8, 4.5], "components": [
            {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "RigidBody", "useGravity": false}]})",
                                     Vec3(0.0f, 0.05f, 20.0f)));
    ASSERT_TRUE(world.loaded());
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    ASSERT_TRUE(weapon.Fire());
    world.Step(20);
    auto& target = world.Find<test::RecordingHealth>("Target");
    ASSERT_EQ(target.offered.size(), 1u) << "two colliders, one blow";
    EXPECT_EQ(target.offered[0].type, DamageType::Bullet);
    EXPECT_NEAR(target.offered[0].amount, 10.0f, 1e-3f) << "a direct hit takes the full damage";
    EXPECT_EQ(target.offered[0].instigator.get(), &world.Object("Droid"));
    EXPECT_NEAR(target.health, 90.0f, 1e-3f);
    auto& bystander = world.Find<test::RecordingHealth>("Bystander");
    ASSERT_EQ(bystander.offered.size(), 1u);
    // Impact at (0, 0.8, 4.9): the bystander's bounds are nearest at (0.2, 0.8, 4.3), 0.4 m² away.
    EXPECT_NEAR(bystander.offered[0].amount, 10.0f * (1.0f - 0.4f), 1e-3f);
    // The crate lies at (0.7, 0, -0.4) from the impact, so a push away from it goes towards +x and
    // -z.
    const Vec3 push = world.Find<RigidBody>("Crate").velocity;
    EXPECT_GT(push.x, 0.0f) << "pushed away from the impact";
    EXPECT_LT(push.z, 0.0f);
}

TEST_F(DroidProjectileTest, AHeroCaughtInTheBlastLosesItsReceiverDamage) {
    TestWorld world(test::DroidScene(Turret(), Vec3(0.0f, 0.05f, 6.0f),
                                     R"(, {"type": "DamageReceiver", "maxHitPoints": 5, "invulnerabilityTime": 0})"));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    ASSERT_TRUE(world.Find<DroidWeapon>("Droid").Fire());
    world.Step(25);
    // The receiver gives up one hit point for the blow, from 5 to 4, whatever damage amount the
    // shot carries.
    EXPECT_EQ(world.Find<DamageReceiver>("Hero").currentHitPoints, 4);
    EXPECT_TRUE(ShotOf(world) == nullptr || !ShotOf(world)->sceneObject().activeSelf() ||
                ShotOf(world)->exploded());
}

TEST_F(DroidProjectileTest, ExplodesAtItsMaximumDistanceOrFlightTime) {
    // The hero stands behind the turret, which leaves the path along +z empty, so nothing but the
    // shot's own limits can end its flight.
    TestWorld world(test::DroidScene(Turret(R"(, "fireInterval": 0)"), Vec3(0.0f, 0.05f, -20.0f)));
    auto& weapon = world.Find<DroidWeapon>("Droid");
    world.Step(1);
    ASSERT_TRUE(weapon.Fire());
    DroidProjectile* shot = ShotOf(world);
    world.Step(89);  // 29.67 m
    EXPECT_FALSE(shot->exploded());
    world.Step(1);
    EXPECT_TRUE(shot->exploded());
    EXPECT_GE(shot->flownDistance(), 30.0f);
    world.Step(10);
    ASSERT_FALSE(shot->sceneObject().activeSelf());

    ASSERT_TRUE(weapon.Fire());
    ASSERT_EQ(ShotOf(world), shot);
    // Set after firing, so it applies to the shot in flight. Half a second is 30 frames or 10 m,
    // far below the 30 m limit, so time must be what ends this flight; it also shows that the
    // flight time restarted on reuse.
    shot->maximumFlightTime = 0.5f;
    world.Step(29);
    EXPECT_FALSE(shot->exploded());
    world.Step(1);
    EXPECT_TRUE(shot->exploded());
    EXPECT_NEAR(shot->flownDistance(), 10.0f, 0.01f);
}

}  // namespace
}  // namespace hw
