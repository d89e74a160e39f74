/*
 * Checks the launched grenades and blobs from the arc they are given to the burst that ends them.
 * The first tests call LaunchVelocity directly and compare it with a flight in the physics world;
 * the rest go through a RangeWeapon: load a projectile, adjust it while it is held, fire it, then
 * step until it bursts and returns to the pool. Settings such as shotType and explosionTimer are
 * therefore changed between loading and firing. For the fuse test, a BlastLog on each target
 * records the damage messages, and BlastWorld sets up the scene and these listeners. Time runs at
 * 60 steps a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LauncherTestSupport.h"
#include "enemies/GrenadierGrenade.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/MessageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

using test::StepUntil;

constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

/// Keeps every damage message its receiver accepts, and counts the blows it turned away.
class BlastLog final : public Component, public MessageReceiver {
public:
    std::vector<DamageMessage> messages;
    // Raised by the listener that Listen adds, since a blow turned away does not arrive through
    // OnReceiveMessage.
    int blocked = 0;
    void OnReceiveMessage(MessageType, DamageReceiver&, const DamageMessage& data) override {
        messages.push_back(data);
    }
};

// Needs TestBlastLog to be registered already and a DamageReceiver on the named object or below
// it, as neither lookup is checked. The log always sits on the named object itself, even when the
// receiver is on a child, so Heard finds it by the same name.
void Listen(TestWorld& world, const std::string& name) {
    SceneObject& o = world.Object(name);
    auto& log = static_cast<BlastLog&>(world.engine().AddComponent(o, *TypeRegistry::Global().Find("TestBlastLog")));
    DamageReceiver& receiver = *o.GetComponentInChildren<DamageReceiver>();
    receiver.AddMessageReceiver(log);
    receiver.onHitWhileInvulnerable.AddListener([&log] { ++log.blocked; });
}

// Returns the log's own list, not a copy, so it shows messages that arrive later and is valid only
// as long as the world.
std::vector<DamageMessage>& Heard(TestWorld& world, const std::string& name) {
    return world.Find<BlastLog>(name).messages;
}

struct ArcCase {
    ShotType type;
    float flightTime;
};

// A target 5 m away on level ground at 10 m/s.
TEST(GrenadeFlightTest, EachShotTypeFliesItsOwnArcAndArrivesAtTheTargetAtItsFlightTime) {
    // Level ground at 10 m/s gives sin 2θ = 9.81 × 5 / 100 = 0.49, so θ is about 14.7° or 75.3°.
    // The horizontal speed is then 9.67 or 2.54 m/s, and 5 m takes 0.52 s or 1.97 s. The slowest
    // shot leaves at 45° and takes √(2 × 5 / 9.81) = 1.01 s.
    const ArcCase cases[] = {{ShotType::HIGHEST_SHOT, 1.97f}, {ShotType::MOST_DIRECT, 0.52f},
                             {ShotType::LOWEST_SPEED, 1.01f}};
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Vec3 v = GrenadierGrenade::LaunchVelocity(Vec3(5, 0, 0), kGravity, 10.0f, c.type);
        // Gravity does not change the horizontal speed, so distance over v.x is the flight time.
        EXPECT_NEAR(5.0f / v.x, c.flightTime, 0.01f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
        if (c.type != ShotType::LOWEST_SPEED) {
            EXPECT_NEAR(Magnitude(v), 10.0f, 1e-3f) << "at the launch speed";
        } else {
            // On level ground the least speed is √(g × d) = √49.05, about 7 m/s, which is less
            // than the 10 m/s passed in.
            EXPECT_NEAR(Magnitude(v), std::sqrt(9.81f * 5.0f), 1e-3f) << "the least speed that gets there";
        }

        // The same arc flown by the physics world, from the muzzle, with nothing in the way.
        TestWorld world(R"({"format": 1, "objects": [
            {"id": "cam", "name": "Cam", "components": [{"type": "VirtualCamera"}]},
            {"name": "Launcher", "position": [0, 30, 0], "components": [
              {"type": "RangeWeapon", "projectile": "templates/AcidBlob.json", "Vcam": {"object": "cam"}}]}]})");
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        auto& weapon = world.Find<RangeWeapon>("Launcher");
        weapon.LoadProjectile();
        // Set on the held projectile, because the velocity for the shot depends on it.
        weapon.loadedProjectile()->shotType = c.type;
        // As high as the launcher, which makes this the same level 5 m shot as the one calculated
        // above.
        const Vec3 target(5, 30, 0);
        Spit& blob = test::Fire(weapon, target);
        // Rounded to whole steps: 1.97 s becomes 118. At 10 m/s a single step covers about 0.17 m,
        // so the tolerance below allows for the rounding.
        world.Step(static_cast<int>(std::lround(c.flightTime * 60.0f)));
        EXPECT_LT(Distance(blob.transform().position(), target), 0.3f);
    }
}

TEST(GrenadeFlightTest, ATargetOutOfReachGetsTheShortShotAtThirtyFiveDegrees) {
    // The target is 50 m away over the ground, while 10 m/s carries only about 10 m on the level.
    // The shot keeps the heading (0.6, 0.8) at full horizontal speed, giving 6 and 8, and adds 0.7
    // × 10 = 7 upwards. The slope of 0.7 is the 35°, and the total speed of about 12.2 is above
    // the launch speed.
    const Vec3 v = GrenadierGrenade::LaunchVelocity(Vec3(30, -2, 40), kGravity, 10.0f, ShotType::HIGHEST_SHOT);
    EXPECT_NEAR(v.x, 6.0f, 1e-4f);
    EXPECT_NEAR(v.y, 7.0f, 1e-4f);
    EXPECT_NEAR(v.z, 8.0f, 1e-4f);
    EXPECT_NEAR(Magnitude(v), 10.0f * std::sqrt(1.49f), 1e-3f);
}

TEST(GrenadeFlightTest, DegenerateTargetsGiveFiniteVelocities) {
    // At the muzzle the flat arcs take no time: the grenade is dropped there, never sent off at
    // not-a-number; without gravity every arc is the straight line.
    for (ShotType type : {ShotType::MOST_DIRECT, ShotType::LOWEST_SPEED})
        EXPECT_EQ(GrenadierGrenade::LaunchVelocity(Vec3(0), kGravity, 10.0f, type), Vec3(0));
    // The high arc still has a flight time when the distance is zero: 2 × 10 / 9.81, about 2 s up
    // and down again.
    const Vec3 up = GrenadierGrenade::LaunchVelocity(Vec3(0), kGravity, 10.0f, ShotType::HIGHEST_SHOT);
    EXPECT_NEAR(up.y, 10.0f, 1e-3f) << "straight up and back";
    const Vec3 flat = GrenadierGrenade::LaunchVelocity(Vec3(0, 0, 4), Vec3(0), 10.0f, ShotType::HIGHEST_SHOT);
    EXPECT_NEAR(flat.z, 10.0f, 1e-4f);
}

// The collision delay counts from the shot: a blob held at the muzzle first, or one reused from the
// pool after a burst, still touches nothing for 0.2 s after it leaves.
TEST(GrenadeCollisionDelayTest, NoCollisionsForTheFirstFifthOfASecondAfterEveryShot) {
    TestWorld world(test::kLauncherScene);
    ASSERT_TRUE(world.loaded());
    world.prefs().SetInt("Tutorial", 1);
    world.Step(1);
    auto& weapon = world.Find<RangeWeapon>("Launcher");
    // The second round repeats the whole check after a burst, so a delay that was not started
    // afresh for each shot would show up here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        weapon.LoadProjectile();
        GrenadierGrenade* loaded = weapon.loadedProjectile();
        // Much longer than the 0.2 s delay. If the delay counted from loading, collisions would
        // already be on in the checks that follow.
        world.Step(60);  // a second at the muzzle
        EXPECT_FALSE(loaded->body()->detectCollisions);
        EXPECT_TRUE(loaded->body()->isKinematic);
        Spit& blob = test::Fire(weapon, Vec3(3, 0, 3));
        EXPECT_FALSE(blob.body()->isKinematic);
        // The two checks lie on either side of the 0.2 s limit: 11 steps are 0.18 s, and 3 more
        // make 14 steps, or 0.23 s.
        world.Step(11);
        EXPECT_FALSE(blob.body()->detectCollisions) << "0.18 s after the shot";
        world.Step(3);
        EXPECT_TRUE(blob.body()->detectCollisions) << "0.23 s after the shot";
        ASSERT_TRUE(StepUntil(world, [&] { return !blob.sceneObject().activeSelf(); })) << "it bursts";
    }
    // Both fired blobs must be back after their bursts, or the pool would be short.
    EXPECT_EQ(weapon.projectilePool()->size(), RangeWeapon::kPoolSize);
}

// The grenade comes down near the origin, between the targets. Twice (1.2 m) has two colliders and
// Nested (1.5 m) keeps its receiver on a child. OtherLayer is just as near but on another layer,
// and Far is on the right layer but 6 m away, so each of these two has a single reason to be
// spared.
const char* kBlastScene = R"({"format": 1, "objects": [
  {"name": "Ground", "layer": "Environment", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"id": "cam", "name": "Cam", "components": [{"type": "VirtualCamera", "priority": 10}]},
  {"name": "Launcher", "position": [0, 1, 0], "components": [
    {"type": "RangeWeapon", "muzzleOffset": [0, 0.5, 0], "projectile": "templates/Grenade.json",
     "Vcam": {"object": "cam"}}]},
  {"name": "Twice", "layer": "Player", "position": [1.2, 0.5, 0], "components": [
    {"type": "BoxCollider", "size": [0.4, 1, 0.4]}, {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.2, 0]},
    {"type": "DamageReceiver", "invulnerabilityTime": 0}]},
  {"name": "Nested", "layer": "Player", "position": [-1.5, 0.5, 0], "components": [
    {"type": "BoxCollider", "size": [0.4, 1, 0.4]}],
   "children": [{"name": "Health", "components": [{"type": "DamageReceiver", "invulnerabilityTime": 0}]}]},
  {"name": "OtherLayer", "layer": "Enemy", "position": [0, 0.5, -1.5], "components": [
    {"type": "BoxCollider", "size": [0.4, 1, 0.4]}, {"type": "DamageReceiver"}]},
  {"name": "Far", "layer": "Player", "position": [6, 0.5, 0], "components": [
    {"type": "BoxCollider", "size": [0.4, 1, 0.4]}, {"type": "DamageReceiver"}]}
]})";

// The world is loaded by the member initialiser, before the constructor body runs. The body then
// adds the listeners, so they are in place before a test fires anything.
struct BlastWorld {
    TestWorld world{kBlastScene};
    RangeWeapon* weapon = nullptr;
    BlastWorld() {
        // Must come before the Listen calls, which look the type up by name. The scene itself does
        // not use it, so registering it after loading is early enough.
        TypeRegistry::Global().Register<BlastLog, Component>("TestBlastLog");
        world.Step(1);
        for (const char* name : {"Twice", "Nested", "OtherLayer", "Far"}) Listen(world, name);
        weapon = &world.Find<RangeWeapon>("Launcher");
    }
};

TEST(GrenadeFuseTest, TheFuseExplodesTheGrenadeAndEveryReceiverInReachIsHurtOncePerCollider) {
    BlastWorld b;
    TestWorld& world = b.world;
    ASSERT_TRUE(world.loaded());
    auto& camera = world.Find<VirtualCamera>("Cam");
    b.weapon->LoadProjectile();
    GrenadierGrenade& grenade = *b.weapon->loadedProjectile();
    ASSERT_EQ(grenade.explosionTimer, 2.5f);
    // These 2 s plus the 148 steps after the shot come to about 4.5 s. A fuse that burned at the
    // muzzle would have run out long before the check at 2.47 s.
    world.Step(120);  // the fuse does not burn at the muzzle
    ASSERT_TRUE(grenade.sceneObject().activeSelf());
    grenade.shotType = ShotType::MOST_DIRECT;
    // Aimed at its own position with the direct arc, the grenade gets zero velocity, so it only
    // falls and stays within reach of the near targets.
    b.weapon->AttackProjectile(grenade.transform().position());  // dropped where it is
    // The 2.5 s fuse is 150 steps: at 148 the grenade must still be there, and at 151 it must be
    // gone.
    world.Step(148);
    ASSERT_TRUE(grenade.sceneObject().activeSelf()) << "2.47 s after the shot";
    // Read while the grenade is still out, to have the place of the blast for the damageSource
    // check.
    const Vec3 at = grenade.transform().position();
    world.Step(3);
    EXPECT_FALSE(grenade.sceneObject().activeSelf()) << "exploded and back in the pool";
    EXPECT_EQ(camera.priority, 10) << "the fuse lowers the follow camera too";

    // Reached by two colliders: two blows, the second inside the window the first opened.
    ASSERT_EQ(Heard(world, "Twice").size(), 1u);
    EXPECT_EQ(world.Find<BlastLog>("Twice").blocked, 1);
    for (const DamageMessage& m : Heard(world, "Twice")) {
        EXPECT_TRUE(m.throwing);
        EXPECT_EQ(m.amount, 1);
        EXPECT_EQ(m.damager.get(), &grenade);
        EXPECT_EQ(m.direction, Vec3(0));
        EXPECT_LT(Distance(m.damageSource, at), 0.1f);
    }
    EXPECT_EQ(world.Find<DamageReceiver>("Twice").currentHitPoints, 4);
    // With a single collider there is one blow, and none is turned away.
    EXPECT_EQ(Heard(world, "Nested").size(), 1u) << "the receiver below the collider";
    EXPECT_EQ(world.Find<BlastLog>("Nested").blocked, 0);
    EXPECT_TRUE(Heard(world, "OtherLayer").empty()) << "not on the damage mask";
    EXPECT_TRUE(Heard(world, "Far").empty()) << "beyond the radius";
    EXPECT_NE(grenade.explosionPlayer->clip(), nullptr) << "the blast was heard";
    // Going back to the pool deactivates the grenade, and a player still parented to it would go
    // inactive as well.
    EXPECT_EQ(grenade.explosionPlayer->transform().parent(), nullptr) << "the sound outlives the grenade";
}

struct GroundCase {
    bool onGround;
    const char* why;
};

TEST(GrenadeEffectTest, AnAirBurstPutsTheEffectOnTheGroundBelowWhenAskedTo) {
    const GroundCase cases[] = {{true, "on the slope, 0.1 above it, turned to it"}, {false, "where it burst"}};
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The box is centred half its height below its origin, so its tilted top face passes
        // exactly through (0, 0, 0), straight below the launcher. The awning hangs between them on
        // the default layer, where a ray that ignored layers would stop first.
        TestWorld world(R"({"format": 1, "objects": [
          {"name": "Slope", "layer": "Environment", "rotation": [0, 0, 20], "components": [
            {"type": "BoxCollider", "size": [20, 1, 20], "center": [0, -0.5, 0]}]},
          {"name": "Awning", "position": [0, 3, 0], "components": [{"type": "BoxCollider", "size": [1, 0.1, 1]}]},
          {"id": "cam", "name": "Cam", "components": [{"type": "VirtualCamera"}]},
          {"name": "Launcher", "position": [0, 5, 0], "components": [
            {"type": "RangeWeapon", "projectile": "templates/Grenade.json", "Vcam": {"object": "cam"}}]}]})");
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        auto& weapon = world.Find<RangeWeapon>("Launcher");
        weapon.LoadProjectile();
        GrenadierGrenade& grenade = *weapon.loadedProjectile();
        grenade.vfxOnGround = c.onGround;
        // Called on the projectile while it is still held, so the burst happens at the launcher's
        // (0, 5, 0), without flight or fuse.
        grenade.Explosion();
        ParticleEffect* effect = grenade.vfxInstance();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->sceneObject().activeSelf());
        EXPECT_TRUE(effect->isPlaying());
        // Up turned by 20° about z is roughly (−0.34, 0.94, 0). The effect should lie 0.1 along
        // this direction from the origin, and not 0.1 straight up.
        const Vec3 normal = Rotate(Euler(0, 0, 20), Vec3Up());
        if (c.onGround) {
            // Straight below (0, 5, 0) the slope's surface is at y = 0; the awning is not "Environment".
            EXPECT_LT(Distance(effect->transform().position(), normal * 0.1f), 1e-3f);
            EXPECT_LT(Distance(effect->transform().up(), normal), 1e-3f);
        } else {
            EXPECT_LT(Distance(effect->transform().position(), Vec3(0, 5, 0)), 1e-4f);
            EXPECT_LT(Distance(effect->transform().up(), Vec3Up()), 1e-4f);
        }
    }
}

// The burst sound leaves the blob at its first burst and is brought to every later one.
TEST(SpitBurstTest, TheBurstSoundIsHeardWhereEachBurstHappens) {
    TestWorld world(test::kLauncherScene);
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& weapon = world.Find<RangeWeapon>("Launcher");
    // The targets lie on opposite sides. A sound left where the first burst happened would be
    // about 8 m away from the second.
    for (const Vec3& target : {Vec3(4, 0, 2), Vec3(-4, 0, 2)}) {
        SCOPED_TRACE(target.x);
        Spit& blob = test::Fire(weapon, target);
        Vec3 last = blob.transform().position();
        ASSERT_TRUE(StepUntil(world, [&] {
            // Followed only while the blob is active, so that last keeps the place of the burst
            // whatever the pool does with the blob afterwards.
            if (blob.sceneObject().activeSelf()) last = blob.transform().position();
            return !blob.sceneObject().activeSelf();
        }));
        EXPECT_LT(Distance(blob.explosionPlayer->transform().position(), last), 0.2f);
        // The effect is expected on the ground below the burst, 0.1 above the surface, so only x
        // and z come from the blob.
        EXPECT_LT(Distance(blob.vfxInstance()->transform().position(), Vec3(last.x, 0.1f, last.z)), 0.3f);
    }
}

TEST(SpitBounceTest, ABlobWithATimerOfZeroBouncesOnEveryContactAndNeverBursts) {
    TestWorld world(test::kLauncherScene);
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& weapon = world.Find<RangeWeapon>("Launcher");
    auto& target = world.Find<DamageReceiver>("Target");
    weapon.LoadProjectile();
    // Has to be set before the shot. Zero does not mean an immediate burst here: it leaves the
    // blob without a fuse and makes it bounce on contact.
    weapon.loadedProjectile()->explosionTimer = 0.0f;
    Spit& blob = test::Fire(weapon, Vec3(0, 1, 5));  // straight onto the target
    // The player has no clip until a bounce sound is played, so a clip shows that the first
    // contact has happened.
    ASSERT_TRUE(StepUntil(world, [&] { return blob.bouncePlayer->clip() != nullptr; })) << "a bounce is heard";
    // Another 5 s, long enough for more contacts or a late fuse to end the blob if either could.
    world.Step(300);
    EXPECT_TRUE(blob.sceneObject().activeSelf());
    // The effect object already exists before a burst, so the check is that it was never switched
    // on.
    EXPECT_FALSE(blob.vfxInstance()->sceneObject().activeSelf());
    EXPECT_EQ(target.currentHitPoints, 10);
}

}  // namespace
}  // namespace hw
