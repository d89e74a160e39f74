/*
 * Checks what happens when the staff strikes a Spit: the blob is marked as countered, a
 * PlayerProjectile appears in its place and takes over the camera, and the blob goes back to its
 * pool instead of bursting. CounterWorld sets up the launcher and reads the "Attacked" preference,
 * which a launch sets to 0 and a successful counter to 1. Further tests cover strikes that must be
 * refused, several blobs or launchers at once, and reuse of the pool. The camera tests end a blob
 * in different ways and check that the camera is lowered unless a newer blob holds it.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "enemies/Player_Projectile.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/ObjectPool.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

using test::CountNamed;
using test::StepUntil;

struct CounterWorld {
    TestWorld world{test::kLauncherScene};
    RangeWeapon* weapon = nullptr;
    VirtualCamera* camera = nullptr;
    CounterWorld() {
        world.prefs().SetInt("Tutorial", 1);
        world.Step(1);
        weapon = &world.Find<RangeWeapon>("Launcher");
        camera = &world.Find<VirtualCamera>("FollowCam");
    }
    // The default of -1 keeps "never written" apart from 0, armed by a launch, and 1, struck back.
    int attacked() { return world.prefs().GetInt("Attacked", -1); }
};

TEST(SpitCounterTest, AStrikeWithinTheBlastDelayTurnsTheBlobBackInsteadOfBursting) {
    CounterWorld c;
    Spit& blob = test::Fire(*c.weapon, Vec3(3, 0, 3));
    EXPECT_EQ(c.attacked(), 0) << "the launch arms the counter";
    // Landing records the touched collider in `col`, which marks the start of the blast delay
    // while the blob is still active.
    ASSERT_TRUE(StepUntil(c.world, [&] { return static_cast<bool>(blob.col.collider); })) << "it lands";
    c.world.Step(6);  // 0.1 s into the blast delay
    ASSERT_TRUE(blob.sceneObject().activeSelf());
    test::Strike(c.world, blob);
    EXPECT_TRUE(blob.counter);
    EXPECT_EQ(c.attacked(), 1);
    ASSERT_TRUE(blob.projectile);
    // Taken as a reference now, since the shot is a separate object that lives on after the blob
    // has gone back to its pool.
    SceneObject& shot = *blob.projectile;
    EXPECT_LT(Distance(shot.transform().position(), blob.transform().position()), 1e-4f);
    EXPECT_EQ(c.camera->lookAt.get(), &shot.transform()) << "the camera follows the returned shot";
    EXPECT_EQ(c.camera->priority, 12);
    EXPECT_EQ(shot.GetComponent<Player_Projectile>()->Vcam.get(), c.camera);
    EXPECT_TRUE(blob.sceneObject().activeSelf()) << "until the frame is done";
    c.world.Step(1);
    EXPECT_FALSE(blob.sceneObject().activeSelf()) << "back in its pool, not destroyed";
    EXPECT_EQ(c.weapon->projectilePool()->freeCount(), RangeWeapon::kPoolSize);
    // Half a second more, so that a burst still pending from the landing would have time to show
    // itself.
    c.world.Step(30);
    EXPECT_EQ(blob.explosionPlayer->clip(), nullptr) << "no burst";
    EXPECT_FALSE(blob.vfxInstance()->sceneObject().activeSelf());
    EXPECT_EQ(c.camera->priority, 12) << "the shot holds the camera until it hits";
}

TEST(SpitCounterTest, ABurstNextToTheHeroHurtsTheHero) {
    CounterWorld c;
    auto& hero = c.world.Find<DamageReceiver>("Main_Player");
    const int before = hero.currentHitPoints;
    const Vec3 feet = c.world.Object("Main_Player").transform().position();
    // Half a unit off on x and z puts the burst about 0.7 from the hero's feet, near enough to
    // hurt without aiming at the exact spot.
    Spit& blob = test::Fire(*c.weapon, feet + Vec3(0.5f, 0, 0.5f));
    // The blob turns inactive when it ends, so this wait covers flight, landing and blast delay
    // together.
    ASSERT_TRUE(StepUntil(c.world, [&] { return !blob.sceneObject().activeSelf(); }));
    EXPECT_EQ(hero.currentHitPoints, before - 1);
}

TEST(SpitCounterTest, TwoStrikesInOneSwingMakeOneReturnedShot) {
    CounterWorld c;
    Spit& blob = test::Fire(*c.weapon, Vec3(3, 0, 3));
    c.world.Step(20);
    test::Strike(c.world, blob);
    // No step runs between the strikes, so the blob is still active for the second one; being in
    // play is not enough for a strike to count.
    test::Strike(c.world, blob);
    c.world.Step(1);
    EXPECT_EQ(CountNamed(c.world, "PlayerProjectile"), 1);
}

// Through a staff's own sweep: two blobs of two launchers inside one swing each turn back once,
// however many steps the swing sweeps them.
TEST(SpitCounterTest, TheStaffsSweepTurnsEachBlobInItsPathBackOnce) {
    CounterWorld c;
    MeleeWeapon& staff = c.world.Find<MeleeWeapon>("SwingStaff");
    auto& other = c.world.Find<RangeWeapon>("Launcher2");
    // Both blobs are aimed high and far, so they are still in flight when they are moved into the
    // staff's path.
    Spit& a = test::Fire(*c.weapon, Vec3(0, 8, 30));
    Spit& b = test::Fire(other, Vec3(4, 8, 30));
    c.world.Step(3);
    const Vec3 tip = staff.attackPoints[0].WorldPosition();
    for (Spit* blob : {&a, &b}) {
        // Without this, gravity and the launch velocity would carry the blob off the tip while the
        // swing runs.
        blob->body()->SetKinematic(true);  // held in the staff's path for the whole swing
        blob->transform().SetPosition(tip);
    }
    staff.BeginAttack(false);
    // The sweep happens in these steps, between BeginAttack and EndAttack, and meets both blobs on
    // its way.
    c.world.Step(4);
    staff.EndAttack();
    EXPECT_TRUE(a.counter);
    EXPECT_TRUE(b.counter);
    EXPECT_EQ(CountNamed(c.world, "PlayerProjectile"), 2);
    // The preference is a flag and not a tally: two counters still leave it at 1.
    EXPECT_EQ(c.attacked(), 1);
}

TEST(SpitCounterTest, ABlobThatBurstOrWaitsAtTheMuzzleCannotBeStruckBack) {
    CounterWorld c;
    Spit& burst = test::Fire(*c.weapon, Vec3(3, 0, 3));
    ASSERT_TRUE(StepUntil(c.world, [&] { return !burst.sceneObject().activeSelf(); }));
    // The burst blob is inactive but still owned by the pool, so the reference remains good for a
    // strike that must be refused.
    test::Strike(c.world, burst);
    EXPECT_FALSE(burst.counter);

    c.weapon->LoadProjectile();
    // The cast is dereferenced unchecked, which relies on this launcher's template carrying a
    // Spit.
    auto& waiting = *dynamic_cast<Spit*>(c.weapon->loadedProjectile());
    test::Strike(c.world, waiting);
    EXPECT_FALSE(waiting.counter);
    EXPECT_EQ(c.weapon->loadedProjectile(), &waiting) << "still loaded";
    // The 0 comes from the first launch; neither refused strike may change it.
    EXPECT_EQ(c.attacked(), 0) << "no counter happened";
    c.world.Step(1);
    EXPECT_EQ(CountNamed(c.world, "PlayerProjectile"), 0);
}

// The pool hands the struck blob out again first; its launch re-arms it, so the counter works on
// every shot, and the pool never runs dry however many are struck back.
TEST(SpitCounterTest, EveryLaunchCanBeStruckBackAndThePoolNeverRunsDry) {
    CounterWorld c;
    // More rounds than the pool has blobs, so if struck blobs failed to come back, the prepared
    // ones would run out and the size check at the end would fail.
    const int rounds = RangeWeapon::kPoolSize + 5;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        Spit& blob = test::Fire(*c.weapon, Vec3(3, 0, 3));
        // Slot 0 in each round shows that the same blob is reused, so a `counter` left over from
        // the previous round would matter here.
        EXPECT_EQ(c.weapon->projectilePool()->IdOf(blob.sceneObject()), 0);
        c.world.Step(5);
        test::Strike(c.world, blob);
        ASSERT_TRUE(blob.counter);
        c.world.Step(1);
        for (SceneObject* shot = test::FirstNamed(c.world, "PlayerProjectile"); shot;
             shot = test::FirstNamed(c.world, "PlayerProjectile")) {
            // The loop ends because FirstNamed passes over objects already marked destroyed.
            // Clearing the shots keeps them from piling up over the rounds.
            Destroy(*shot);
        }
        c.world.Step(1);
    }
    EXPECT_EQ(c.weapon->projectilePool()->size(), RangeWeapon::kPoolSize);
    EXPECT_FALSE(c.world.log().ContainsSubstring("empty"));
}

TEST(SpitCounterTest, TwoLaunchersBlobsInFlightAreStruckBackIndependently) {
    CounterWorld c;
    auto& other = c.world.Find<RangeWeapon>("Launcher2");
    Spit& a = test::Fire(*c.weapon, Vec3(3, 0, 8));
    Spit& b = test::Fire(other, Vec3(6, 0, 8));
    c.world.Step(10);
    test::Strike(c.world, a);
    // Already 1 before the second strike, so blob b has to be accepted although the shared
    // preference no longer reads as armed.
    EXPECT_EQ(c.attacked(), 1);
    test::Strike(c.world, b);
    EXPECT_TRUE(a.counter);
    EXPECT_TRUE(b.counter) << "the first counter does not disarm the other launcher's blob";
    c.world.Step(1);
    EXPECT_EQ(CountNamed(c.world, "PlayerProjectile"), 2);
    // Each launcher has its own camera, so the second returned shot must be followed by
    // FollowCam2.
    EXPECT_EQ(c.world.Find<VirtualCamera>("FollowCam2").lookAt.get(), &b.projectile->transform());
}

// Every way a blob leaves play lowers the camera that follows it.
TEST(SpitCameraTest, EveryEndOfABlobLowersItsCamera) {
    enum class End { Burst, Fuse, ReturnToPool, Destroy };
    for (End end : {End::Burst, End::Fuse, End::ReturnToPool, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        CounterWorld c;
        c.weapon->LoadProjectile();
        // Set on the loaded blob before Fire. Fire loads again, but loading twice keeps the same
        // blob, so the shorter fuse survives until launch.
        if (end == End::Fuse) c.weapon->loadedProjectile()->explosionTimer = 0.5f;
        // Close by for the burst; far off, touching nothing for a while, for the others.
        Spit& blob = test::Fire(*c.weapon, end == End::Burst ? Vec3(1, 0, 1) : Vec3(0, 8, 30));
        c.world.Step(3);
        ASSERT_EQ(c.camera->priority, 12);
        switch (end) {
            case End::Burst: ASSERT_TRUE(StepUntil(c.world, [&] { return !blob.sceneObject().activeSelf(); })); break;
            case End::Fuse:
                // With the 3 steps above this makes 33, or 0.55 s, just past the 0.5 s fuse.
                c.world.Step(30);
                EXPECT_FALSE(blob.sceneObject().activeSelf());
                break;
            // No step follows, so the camera must be lowered within the call itself.
            case End::ReturnToPool: blob.ReturnToPool(); break;
            case End::Destroy:
                Destroy(blob.sceneObject());
                // Unlike ReturnToPool, destruction is given a step before the camera is checked.
                c.world.Step(1);
                break;
        }
        EXPECT_EQ(c.camera->priority, 10);
    }
}

TEST(SpitCameraTest, ABlobEndingAfterTheNextOneWasLoadedLeavesTheCameraOnTheNewOne) {
    CounterWorld c;
    // Aimed close by so that it bursts soon, while the second blob still waits at the muzzle.
    Spit& first = test::Fire(*c.weapon, Vec3(1, 0, 1));
    c.weapon->LoadProjectile();
    GrenadierGrenade* second = c.weapon->loadedProjectile();
    ASSERT_TRUE(StepUntil(c.world, [&] { return !first.sceneObject().activeSelf(); }));
    // The first blob refers to the same camera, so on ending it must notice that the view now
    // belongs to another blob and leave the priority at 12.
    EXPECT_EQ(c.camera->priority, 12);
    EXPECT_EQ(c.camera->lookAt.get(), &second->transform());
}

TEST(SpitCounterTest, ABlobWithoutAReturnedShotTemplateSaysSoOnceAndBurstsAsUsual) {
    CounterWorld c;
    c.weapon->LoadProjectile();
    auto& blob = *dynamic_cast<Spit*>(c.weapon->loadedProjectile());
    // Cleared on this one blob before it is fired; the template it was made from is not touched.
    blob.playerProjectile = nullptr;
    c.weapon->Attack(Vec3(3, 0, 3));
    c.world.Step(5);
    test::Strike(c.world, blob);
    // A repeat strike on the same blob, so that a message per strike would make the count below 2.
    test::Strike(c.world, blob);
    EXPECT_FALSE(blob.counter);
    // Still 0 from the launch: a strike that cannot produce a shot does not count as a counter.
    EXPECT_EQ(c.attacked(), 0);
    int lines = 0;
    for (const LogEntry& e : c.world.log().entries())
        if (e.text.find("no playerProjectile template") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(StepUntil(c.world, [&] { return !blob.sceneObject().activeSelf(); }));
    // A clip on the explosion player is the sign of a burst, the opposite of the null expected
    // after a successful counter.
    EXPECT_NE(blob.explosionPlayer->clip(), nullptr) << "burst";
}

}  // namespace
}  // namespace hw
