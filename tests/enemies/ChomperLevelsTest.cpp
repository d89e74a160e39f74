/*
 * Loads the gameplay scene once per listed level and checks the placement of its chompers against
 * the start marker, the coins and each other. The level is chosen by a saved preference written
 * before loading, and distances ignore height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "enemies/ChomperBehavior.h"
#include "levelflow/Activity.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"

namespace hw {
namespace {

float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// The levels that have chompers: each guards coins, stands well away from the start marker, is on
// its level's navigation mesh, and (past the first level's single ones) stands in a group of two or three.
TEST(ChomperLevelsTest, ChompersGuardCoinsInGroupsAwayFromTheStart) {
    struct Level {
        int index;
        const char* name;
        int chompers;
        int singles;
    };
    // The last number is how many chompers may stand alone; the first level has two singles and
    // its other two form a pair.
    const Level levels[] = {{1, "Whisper_Woods", 4, 2},
                            {2, "Clockwork_Quarry", 2, 0},
                            {3, "Sunken_Harbour", 3, 0},
                            {5, "Sky_Foundry", 4, 0},
                            {6, "Atomic_Core", 2, 0}};
    for (const Level& level : levels) {
        TestWorld world;
        // Has to come before Load, because the scene picks its level from this preference.
        world.prefs().SetInt("Activity", level.index);
        ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json")) << level.name;
        world.Step(3);
        const std::string root = std::string("Activities/") + level.name;
        const Vec3 start = world.Object(root + "/Start").transform().position();
        std::vector<Vec3> coins;
        std::vector<ChomperBehavior*> chompers;
        world.engine().FindObjectsOfType(chompers);
        world.engine().ForEachObject(
            [&](SceneObject& o) {
                // rfind with position 0 is a prefix test: the name must start with Coin_ and the
                // path with this level's root, so coins of other levels are not collected.
                if (o.name().rfind("Coin_", 0) == 0 && o.path().rfind(root, 0) == 0)
                    coins.push_back(o.transform().position());
                return true;
            },
            false);
        ASSERT_EQ(static_cast<int>(chompers.size()), level.chompers) << level.name;
        int singles = 0;
        for (ChomperBehavior* c : chompers) {
            const Vec3 at = c->transform().position();
            EXPECT_GT(Flat(at, start), 6.0f) << level.name << ": not at the start marker";
            // With no coins found this value stays huge and the check below fails, rather than
            // passing unnoticed.
            float nearestCoin = 1e9f;
            for (Vec3 coin : coins) nearestCoin = std::min(nearestCoin, Flat(at, coin));
            EXPECT_LT(nearestCoin, 2.5f) << level.name << ": guards a coin";
            EXPECT_TRUE(c->GetComponent<PathAgent>()->isOnNavMesh()) << level.name;
            // Counts the others within 4 m: a pair gives each member 1, a close group of three
            // gives 2, and 0 marks a single.
            int mates = 0;
            for (ChomperBehavior* other : chompers)
                if (other != c && Flat(at, other->transform().position()) < 4.0f) ++mates;
            EXPECT_LE(mates, 2) << level.name << ": groups of two or three";
            if (mates == 0) ++singles;
        }
        EXPECT_EQ(singles, level.singles) << level.name;
    }
}

}  // namespace
}  // namespace hw
