#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

// The scene is written from the documented content format only: ground, a NavigationMesh with its
// defaults, the hero template and a Chomper instance six metres in front of the hero, facing it.
TEST(ChomperSceneTest, AChomperSixMetresAwayClosesInAndBitesTheHeroWithinTenSeconds) {
    TestWorld world("fixtures/creatures/chomper_bites.json");
    ASSERT_TRUE(world.loaded());
    DamageReceiver& heroHealth = world.Find<DamageReceiver>("Main_Player");
    world.Step(1);
    const int start = heroHealth.currentHitPoints;
    ASSERT_GT(start, 0);
    int frames = 0;
    while (frames < 600 && heroHealth.currentHitPoints == start) {
        world.Step(1);
        ++frames;
    }
    EXPECT_LT(heroHealth.currentHitPoints, start) << "no bite within ten seconds";
}

}  // namespace
}  // namespace hw
