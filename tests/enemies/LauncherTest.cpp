/*
 * Drives a RangeWeapon through loading, firing and refilling from its pool, and checks the blob,
 * the pool and the camera along the way. Loading takes a blob from the pool, hangs it on the
 * weapon and raises the camera onto it; attacking detaches it, and the tests then step the world
 * until it ends. Camera priority is the signal shared by these tests: 12 while a blob is followed,
 * 10 once it is let go. LauncherWorld supplies a running launcher, while the bad-setup test builds
 * its own scene and counts log lines instead.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/ObjectPool.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

using test::StepUntil;

// The two pointers refer to components owned by `world`, so they hold only while it lives and the
// object has not been destroyed.
struct LauncherWorld {
    TestWorld world{test::kLauncherScene};
    RangeWeapon* weapon = nullptr;
    VirtualCamera* camera = nullptr;
    LauncherWorld() {
        // Written before the first step, so that whatever reads the preference during start-up
        // finds 1.
        world.prefs().SetInt("Tutorial", 1);
        world.Step(1);
        weapon = &world.Find<RangeWeapon>("Launcher");
        camera = &world.Find<VirtualCamera>("FollowCam");
    }
};

TEST(RangeWeaponTest, ABlobFiredAtATargetBurstsThereAndLowersTheCamera) {
    LauncherWorld l;
    ASSERT_TRUE(l.world.loaded());
    auto& target = l.world.Find<DamageReceiver>("Target");
    // Nothing has been loaded yet, so the size and the free count agree.
    EXPECT_EQ(l.weapon->projectilePool()->size(), RangeWeapon::kPoolSize) << "made before the first frame";
    EXPECT_EQ(l.weapon->projectilePool()->freeCount(), RangeWeapon::kPoolSize);
    l.weapon->LoadProjectile();
    GrenadierGrenade* blob = l.weapon->loadedProjectile();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->transform().parent(), &l.weapon->transform());
    EXPECT_EQ(blob->transform().localPosition(), Vec3(0, 0.5f, 0.5f));
    EXPECT_EQ(l.camera->priority, 12);
    EXPECT_EQ(l.camera->lookAt.get(), &blob->transform());
    // The blob carries its own reference to the camera, so lowering it later does not depend on
    // the weapon still holding the blob.
    EXPECT_EQ(blob->Vcam.get(), l.camera);
    l.weapon->Attack(Vec3(0, 1, 5));
    EXPECT_EQ(l.weapon->loadedProjectile(), nullptr);
    EXPECT_EQ(blob->transform().parent(), nullptr);
    // The wait ends at the first check that finds the target below 10; the 9 that follows shows
    // the burst took a single point.
    ASSERT_TRUE(StepUntil(l.world, [&] { return target.currentHitPoints < 10; }));
    EXPECT_EQ(target.currentHitPoints, 9);
    EXPECT_FALSE(blob->sceneObject().activeSelf()) << "back in the pool";
    EXPECT_EQ(l.camera->priority, 10);
    EXPECT_TRUE(blob->vfxInstance()->isPlaying());
    // Scans the whole log, start-up included, and fails with the text of whatever was logged at
    // Warning or above.
    for (const LogEntry& e : l.world.log().entries())
        if (e.level >= LogLevel::Warning) ADD_FAILURE() << e.text;
}

TEST(RangeWeaponTest, LoadingTwiceLoadsOneProjectileAndLeavesTheCameraAlone) {
    LauncherWorld l;
    l.weapon->LoadProjectile();
    GrenadierGrenade* first = l.weapon->loadedProjectile();
    // Someone else takes the camera meanwhile; a second load must not take it back.
    Transform& elsewhere = l.world.Object("Target").transform();
    // 11 lies between the lowered 10 and the raised 12, so a second load that moved the priority
    // either way would show.
    l.camera->SetPriority(11);
    l.camera->SetLookAt(&elsewhere);
    l.weapon->LoadProjectile();
    EXPECT_EQ(l.weapon->loadedProjectile(), first);
    EXPECT_EQ(l.weapon->projectilePool()->freeCount(), RangeWeapon::kPoolSize - 1);
    EXPECT_EQ(l.camera->priority, 11);
    EXPECT_EQ(l.camera->lookAt.get(), &elsewhere);
}

TEST(RangeWeaponTest, FiringWithNothingLoadedLoadsAndFiresInTheSameCall) {
    LauncherWorld l;
    ASSERT_EQ(l.weapon->loadedProjectile(), nullptr);
    l.weapon->AttackProjectile(Vec3(3, 0, 3));
    EXPECT_EQ(l.weapon->loadedProjectile(), nullptr);
    EXPECT_EQ(l.weapon->projectilePool()->freeCount(), RangeWeapon::kPoolSize - 1);
    // The weapon has already let go of the blob, so it is reached through pool slot 0, the first
    // one handed out.
    auto* blob = dynamic_cast<Spit*>(l.weapon->projectilePool()->instance(0)->GetComponent<Spit>());
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(blob->fired());
    EXPECT_EQ(blob->shooter(), l.weapon);
    // No step has run since the call, so the launch itself must have set the velocity.
    EXPECT_GT(Magnitude(blob->body()->velocity), 1.0f);
    EXPECT_EQ(l.camera->priority, 12);
    EXPECT_EQ(l.camera->lookAt.get(), &blob->transform());
}

// The detached projectile takes its x scale on every axis; putting the authored scale back at each
// load keeps a scaled launcher from growing its blobs shot after shot.
TEST(RangeWeaponTest, AProjectileLeavesAScaledWeaponWithAUniformScaleShotAfterShot) {
    LauncherWorld l;
    // The weapon's x scale of 2 on a blob authored at 1 gives 2 on every axis. If the blob kept
    // that 2 at its next load, the second shot would leave at 4 and the third at 8.
    l.weapon->transform().SetLocalScale(Vec3(2, 1, 1));
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        Spit& blob = test::Fire(*l.weapon, Vec3(3, 0, 3));
        EXPECT_LT(Distance(blob.transform().localScale(), Vec3(2, 2, 2)), 1e-4f);
        EXPECT_LT(Distance(blob.transform().lossyScale(), Vec3(2, 2, 2)), 1e-4f);
        // The blob must be back in the pool before the next round, or the next load would take
        // another slot and the scale would not be tested on a reused blob.
        ASSERT_TRUE(StepUntil(l.world, [&] { return !blob.sceneObject().activeSelf(); }));
        EXPECT_EQ(l.weapon->projectilePool()->IdOf(blob.sceneObject()), 0) << "the same blob each time";
    }
}

// Blobs that never burst (a timer of 0) stay out; the pool grows instead of running dry, quietly.
TEST(RangeWeaponTest, APoolWithEveryBlobOutGrowsByOneForTheNextLoad) {
    LauncherWorld l;
    // The first kPoolSize loads use up the prepared blobs, and the last two must grow the pool by
    // one each.
    for (int i = 0; i < RangeWeapon::kPoolSize + 2; ++i) {
        l.weapon->LoadProjectile();
        ASSERT_NE(l.weapon->loadedProjectile(), nullptr) << "load " << i;
        // Has to be set before Attack, after which the weapon no longer gives access to the blob.
        l.weapon->loadedProjectile()->explosionTimer = 0.0f;
        l.weapon->Attack(Vec3(static_cast<float>(i) - 10.0f, 0, 8));
        l.world.Step(1);
    }
    EXPECT_EQ(l.weapon->projectilePool()->size(), RangeWeapon::kPoolSize + 2);
    EXPECT_FALSE(l.world.log().ContainsSubstring("empty"));
    // A destroyed blob's slot is reused by the next growth, so the pool does not creep.
    SceneObject& gone = *l.weapon->projectilePool()->instance(5);
    // The other blobs are still out, so the next load has to grow the pool. It fills index 5
    // again, and the size stays at kPoolSize + 2.
    Destroy(gone);
    l.world.Step(1);
    l.weapon->LoadProjectile();
    EXPECT_EQ(l.weapon->projectilePool()->size(), RangeWeapon::kPoolSize + 2);
    EXPECT_EQ(l.weapon->projectilePool()->IdOf(l.weapon->loadedProjectile()->sceneObject()), 5);
}

// A launcher destroyed with blobs in the air (its creature removed): they end as usual and, having no
// pool to go back to, are destroyed; the camera is lowered all the same.
TEST(RangeWeaponTest, BlobsOutliveTheirLauncherAndAreDestroyedWhenTheyEnd) {
    LauncherWorld l;
    Spit& blob = test::Fire(*l.weapon, Vec3(3, 0, 3));
    // The Ref turns false once the object is destroyed. From then on `blob` dangles, which is why
    // the wait below looks at `object` alone.
    Ref<SceneObject> object(&blob.sceneObject());
    Destroy(l.weapon->sceneObject());
    l.world.Step(1);
    ASSERT_TRUE(object);
    EXPECT_EQ(blob.pool(), nullptr);
    ASSERT_TRUE(StepUntil(l.world, [&] { return !object; }));
    EXPECT_EQ(l.camera->priority, 10);
}

// NoTemplate also lacks a Vcam, yet the total of three lines leaves room for its missing template
// alone. NoCamera gets its line without being fired here.
TEST(RangeWeaponTest, BadSetupsAreOneLineEachAndFireNothing) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "NoTemplate", "components": [{"type": "RangeWeapon"}]},
        {"name": "NoCamera", "components": [{"type": "RangeWeapon", "projectile": "templates/AcidBlob.json"}]},
        {"id": "cam", "name": "Cam", "components": [{"type": "VirtualCamera"}]},
        {"name": "NotAProjectile", "components": [
          {"type": "RangeWeapon", "projectile": "templates/HitSpark.json", "Vcam": {"object": "cam"}}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    for (const char* name : {"NoTemplate", "NotAProjectile"}) {
        auto& weapon = world.Find<RangeWeapon>(name);
        // Fired twice on purpose: a message per shot would bring the count to 2 + 2 + 1 = 5
        // instead of 3.
        weapon.AttackProjectile(Vec3(1, 0, 1));
        weapon.AttackProjectile(Vec3(1, 0, 1));
        EXPECT_EQ(weapon.loadedProjectile(), nullptr);
    }
    EXPECT_TRUE(world.log().ContainsSubstring("RangeWeapon on NoTemplate: no projectile template"));
    EXPECT_TRUE(world.log().ContainsSubstring("RangeWeapon on NotAProjectile: the projectile \""));
    EXPECT_TRUE(world.log().ContainsSubstring("templates/HitSpark.json\" carries no GrenadierGrenade or Spit"));
    int lines = 0;
    for (const LogEntry& e : world.log().entries())
        if (e.text.find("RangeWeapon on") != std::string::npos) ++lines;
    EXPECT_TRUE(world.log().ContainsSubstring("RangeWeapon on NoCamera: no Vcam, so its shots are not followed"));
    EXPECT_EQ(lines, 3) << "one line per weapon, not per shot";
}

}  // namespace
}  // namespace hw
