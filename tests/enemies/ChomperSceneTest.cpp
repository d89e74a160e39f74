#include <gtest/gtest.h>

#include "TestWorld.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

TEST(ChomperSceneTest, AChomperSixMetresAwayClosesInAndBitesTheHeroWithinTenSeconds) {
    TestWorld world("fixtures/creatures/chomper_bites.json");
    ASSERT_TRUE(world.loaded());
    DamageReceiver& heroHealth = world.Find<DamageReceiver>("Main_Player");
    world.Step(1);
    const int start = heroHealth.currentHitPoints;
    ASSERT_GT(start, 0);
    SceneObject& chomper = world.Object("Chomper");
    int frames = 0;
    for (; frames < 600 && heroHealth.currentHitPoints == start; ++frames) {
        world.Step(1);
        if (frames % 30 == 0) {
            auto& m = world.Find<StateMachine>("Chomper");
            const Vec3 p = chomper.transform().position();
            std::printf("%d %s pos %.2f %.2f %.2f state=%s\n", frames, "", p.x, p.y, p.z,
                        world.Find<EnemyController>("Chomper").State.c_str());
            (void)m;
        }
    }
    EXPECT_LT(heroHealth.currentHitPoints, start) << "no bite within ten seconds";
    EXPECT_LT(frames, 600);
}

}  // namespace
}  // namespace hw
