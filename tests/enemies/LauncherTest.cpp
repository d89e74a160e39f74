#include <gtest/gtest.h>

#include "TestWorld.h"
#include "enemies/RangeWeapon.h"
#include "enemies/Spit.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

TEST(RangeWeaponTest, ABlobFiredAtATargetBurstsThereAndLowersTheCamera) {
    TestWorld world("fixtures/creatures/launcher.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& weapon = world.Find<RangeWeapon>("Launcher");
    auto& camera = world.Find<VirtualCamera>("FollowCam");
    auto& target = world.Find<DamageReceiver>("Target");
    weapon.LoadProjectile();
    ASSERT_NE(weapon.loadedProjectile(), nullptr);
    EXPECT_EQ(camera.priority, 12);
    weapon.Attack(Vec3(0, 1, 5));
    for (int i = 0; i < 240 && target.currentHitPoints == 10; ++i) world.Step(1);
    EXPECT_EQ(target.currentHitPoints, 9);
    EXPECT_EQ(camera.priority, 10);
    for (const LogEntry& e : world.log().entries()) ADD_FAILURE() << e.text;
}

}  // namespace
}  // namespace hw
