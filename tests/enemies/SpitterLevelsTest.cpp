#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "autopilot/Autopilot.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/SpitterBehaviour.h"
#include "levelflow/UIManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/navigation/PathAgent.h"

namespace hw {
namespace {

float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Spitters on levels 3 to 5: each guards coins, stands well away from the start marker, is on its
// level's navigation mesh, and cannot see a child walking the middle of the path (the level's own
// x = 0 line), so they meet only a child who comes for their coins. The first spitter of the game
// (Sunken Harbour) stands alone: no other creature within 8 m.
TEST(SpitterLevelsTest, SpittersGuardCoinsOffThePathAwayFromTheStart) {
    struct Level {
        int index;
        const char* name;
        int spitters;
        bool firstAlone;
    };
    const Level levels[] = {{3, "Sunken_Harbour", 3, true}, {4, "Ember_Ridge", 3, false}, {5, "Sky_Foundry", 4, false}};
    for (const Level& level : levels) {
        TestWorld world;
        world.prefs().SetInt("Activity", level.index);
        ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json")) << level.name;
        world.Step(3);
        const std::string root = std::string("Activities/") + level.name;
        const Vec3 origin = world.Object(root).transform().position();
        const Vec3 start = world.Object(root + "/Start").transform().position();
        std::vector<Vec3> coins;
        world.engine().ForEachObject(
            [&](SceneObject& o) {
                if (o.name().rfind("Coin_", 0) == 0 && o.path().rfind(root, 0) == 0)
                    coins.push_back(o.transform().position());
                return true;
            },
            false);
        std::vector<SpitterBehaviour*> spitters;
        world.engine().FindObjectsOfType(spitters);
        std::vector<ChomperBehavior*> chompers;
        world.engine().FindObjectsOfType(chompers);
        ASSERT_EQ(static_cast<int>(spitters.size()), level.spitters) << level.name;
        SpitterBehaviour* first = nullptr;
        for (SpitterBehaviour* s : spitters) {
            const Vec3 at = s->transform().position();
            if (!first || at.z < first->transform().position().z) first = s;
            EXPECT_GT(Flat(at, start), 8.0f) << level.name << ": not at the start marker";
            float nearestCoin = 1e9f;
            for (Vec3 coin : coins) nearestCoin = std::min(nearestCoin, Flat(at, coin));
            EXPECT_LT(nearestCoin, 3.0f) << level.name << ": guards coins";
            EXPECT_TRUE(s->GetComponent<PathAgent>()->isOnNavMesh()) << level.name << ": can run away";
            EXPECT_GT(std::abs(at.x - origin.x), s->playerScanner.detectionRadius + 1.0f)
                << level.name << ": out of sight of the middle of the path";
        }
        if (level.firstAlone) {
            const Vec3 at = first->transform().position();
            for (SpitterBehaviour* s : spitters) {
                if (s == first) continue;
                EXPECT_GT(Flat(at, s->transform().position()), 8.0f) << level.name;
            }
            for (ChomperBehavior* c : chompers) EXPECT_GT(Flat(at, c->transform().position()), 8.0f) << level.name;
        }
    }
}

// Level 6 as the autopilot plays it: the hero comes along the walkway into the arena and swings the
// staff at the boss from a distance. The first blob freezes the game with the hint up; the next press
// gives slow motion; the first blob struck back that hits the boss closes the lesson, and the scene's
// hook puts the game back to normal speed. Three returned shots fell the boss; the force field falls
// only then, and the way behind it completes the level.
TEST(BossFightLevelTest, TheHeroStrikesBlobsBackUntilTheBossFallsAndTheLevelCompletes) {
    TestWorld world;
    world.prefs().SetInt("Activity", 6);
    ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json"));
    Autopilot pilot(world.engine(), {.pressNext = false});

    const std::string arena = "Activities/Atomic_Core/BossFight/";
    Ref<DamageReceiver> boss(&world.Find<DamageReceiver>(arena + "Atomic"));
    SceneObject& hint = world.Object(arena + "TutorialHint");
    SceneObject& barrier = world.Object(arena + "Barrier");
    bool frozeWithHint = false, slowedAfterFreeze = false, normalAfterFirstHit = false;
    bool fieldUp = true, fieldFellInAShot = false;
    int lastHitPoints = 3, hits = 0;
    int frame = 0;
    for (; frame < 3600 && !world.log().Contains("Atomic_Core Activity Completed"); ++frame) {
        pilot.Update(1.0f / 60.0f);
        world.Step(1);
        const float scale = Time::timeScale();
        if (scale == 0.0f && !world.log().Contains("Atomic_Core Activity Completed")) {
            if (hint.activeSelf() && hits == 0) frozeWithHint = true;
        }
        if (frozeWithHint && scale == 0.5f && hits == 0) slowedAfterFreeze = true;
        if (DamageReceiver* b = boss.get(); b && b->currentHitPoints < lastHitPoints) {
            ++hits;
            lastHitPoints = b->currentHitPoints;
            if (hits == 1) normalAfterFirstHit = scale == 1.0f;
            EXPECT_TRUE(barrier.activeSelf()) << "the way out stays shut while the boss stands, and as it falls";
        }
        if (fieldUp && !barrier.activeSelf()) {
            fieldUp = false;
            const Ref<UIManager> ui = UIManager::Instance();
            fieldFellInAShot = ui && ui->isFocused() && hits == 3;
        }
    }
    EXPECT_TRUE(frozeWithHint) << "the first blob froze the game and showed the hint";
    EXPECT_TRUE(slowedAfterFreeze) << "one press resumed it in slow motion";
    EXPECT_TRUE(normalAfterFirstHit) << "the first returned shot that hit brought normal speed back";
    EXPECT_EQ(hits, 3);
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(world.prefs().GetInt("Tutorial"), 1);
    EXPECT_FALSE(barrier.activeSelf());
    EXPECT_FALSE(boss) << "the fallen boss is gone";
    EXPECT_TRUE(fieldFellInAShot) << "the victory shot showed the force field falling after the third hit";
    EXPECT_TRUE(world.log().Contains("Atomic_Core Activity Completed")) << "within " << frame << " frames";
    EXPECT_GT(world.Object("Main_Player").transform().position().z, barrier.transform().position().z)
        << "the hero went through where the field stood";
}

}  // namespace
}  // namespace hw
