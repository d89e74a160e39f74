#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levelkit/GameplayLevel.h"
#include "TestWorld.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/SpitterBehaviour.h"
#include "levelflow/UIManager.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/DeathVolume.h"
#include "platform/physics/Collider.h"

namespace hw {
namespace {

using test::Flat;
using test::LoadLevel;

bool Below(const SceneObject& o, const std::string& root) {
    return o.path().rfind(root + "/", 0) == 0;
}

// The rules a child's level keeps, for the climb to the sky bridge and the boss's arena: the whole
// level stands above a death volume (so a fall always ends at a checkpoint), the start marker has
// its checkpoint, nothing hostile waits within 8 m of it, 30 to 60 coins lead the way, and the
// battery is off the path, higher than a plain jump reaches from the deck below it.
TEST(ClimbAndArenaLevels, EachLevelKeepsTheRulesOfAChildsLevel) {
    struct Level {
        int index;
        const char* name;
    };
    const Level levels[] = {{5, "Sky_Foundry"}, {6, "Atomic_Core"}};
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        TestWorld world;
        ASSERT_TRUE(LoadLevel(world, level.index));
        const std::string root = std::string("Activities/") + level.name;
        const Vec3 start = world.Object(root + "/Start").transform().position();

        std::vector<Collider*> colliders;
        world.engine().FindObjectsOfType(colliders);
        bool any = false, startCovered = false;
        Vec3 low(0.0f), high(0.0f);
        std::vector<Bounds> volumes;
        for (const Collider* c : colliders) {
            if (!c->inWorld() || !Below(c->sceneObject(), root)) continue;
            const Bounds b = c->bounds();
            if (c->isTrigger) {
                if (c->sceneObject().GetComponent<DeathVolume>()) volumes.push_back(b);
                if (c->sceneObject().name().rfind("Checkpoint", 0) == 0 && b.Contains(start + Vec3(0, 0.5f, 0)))
                    startCovered = true;
                continue;
            }
            low = any ? glm::min(low, b.min()) : b.min();
            high = any ? glm::max(high, b.max()) : b.max();
            any = true;
        }
        ASSERT_TRUE(any);
        const bool covered = std::any_of(volumes.begin(), volumes.end(), [&](const Bounds& v) {
            return v.min().x <= low.x && v.max().x >= high.x && v.min().z <= low.z && v.max().z >= high.z &&
                   v.max().y < low.y;
        });
        EXPECT_TRUE(covered) << "x " << low.x << "…" << high.x << ", z " << low.z << "…" << high.z << " below "
                             << low.y;
        EXPECT_TRUE(startCovered) << "a checkpoint at the start marker";

        std::vector<Vec3> foes;
        std::vector<ChomperBehavior*> chompers;
        world.engine().FindObjectsOfType(chompers);
        for (auto* c : chompers) foes.push_back(c->transform().position());
        std::vector<SpitterBehaviour*> spitters;
        world.engine().FindObjectsOfType(spitters);
        for (auto* s : spitters) foes.push_back(s->transform().position());
        std::vector<DroidBrain*> droids;
        world.engine().FindObjectsOfType(droids);
        for (auto* d : droids) foes.push_back(d->transform().position());
        ASSERT_FALSE(foes.empty());
        for (Vec3 foe : foes) EXPECT_GT(Flat(foe, start), 8.0f);

        int coins = 0;
        world.engine().ForEachObject([&](SceneObject& o) {
            if (Below(o, root) && o.name().rfind("Coin_", 0) == 0) ++coins;
            return true;
        });
        EXPECT_GE(coins, 30);
        EXPECT_LE(coins, 60);

        // Straight down from the battery: the deck the child jumps from lies more than a plain jump
        // (2.5 m at 10 m/s against 20 m/s²) below the top of its perch.
        const SceneObject& battery = world.Object(root + "/Battery_" + level.name);
        const Vec3 at = battery.transform().position();
        float perch = -1e9f, deck = -1e9f;
        for (const Collider* c : colliders) {
            if (!c->inWorld() || c->isTrigger || !Below(c->sceneObject(), root)) continue;
            const Bounds b = c->bounds();
            if (at.x < b.min().x || at.x > b.max().x || at.z < b.min().z || at.z > b.max().z) continue;
            if (b.max().y < at.y) perch = std::max(perch, b.max().y);
        }
        for (const Collider* c : colliders) {
            if (!c->inWorld() || c->isTrigger || !Below(c->sceneObject(), root)) continue;
            const Bounds b = c->bounds();
            const Vec3 beside = at + Vec3(0, 0, -2.5f);
            if (beside.x < b.min().x || beside.x > b.max().x || beside.z < b.min().z || beside.z > b.max().z) continue;
            if (b.max().y < perch - 0.1f) deck = std::max(deck, b.max().y);
        }
        EXPECT_GT(perch - deck, 2.5f) << "the battery needs the air jump (perch " << perch << ", deck " << deck << ")";
        EXPECT_GT(std::abs(at.x - start.x), 3.0f) << "off the middle of the path";
    }
}

// The sky bridge wakes when the three power cells are in, whatever the order: each cell lights a lamp
// on the pylons; until the third the bridge stays away; the third starts the shot that raises it,
// with its rails, and opens the goal beyond it. The second cell on the path plays the midway
// cutscene, which gives the controls back when it ends.
TEST(ClimbAndArenaLevels, TheSkyBridgeWakesWhenAllThreePowerCellsAreInInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        TestWorld world;
        ASSERT_TRUE(LoadLevel(world, 5));
        world.Step(60);
        const std::string layout = "Activities/Sky_Foundry/Layout/";
        Transform& hero = world.Object("Main_Player").transform();
        DamageReceiver& hearts = world.Find<DamageReceiver>("Main_Player");
        hearts.invulnerable = true;
        hearts.invulnerabilityTime = 1e9f;
        SceneObject& deck = world.Object(layout + "SkyBridge/Deck");
        SceneObject& rails = world.Object(layout + "BridgeRails");
        SceneObject& goal = world.Object(layout + "Goal/GoalZone");
        EXPECT_FALSE(deck.activeSelf());
        EXPECT_FALSE(rails.activeSelf());

        int taken = 0;
        for (int cell : order) {
            SceneObject& power = world.Object(layout + "PowerCell_" + std::to_string(cell));
            SceneObject& lamp = world.Object(layout + "Pylons/Lamp_" + std::to_string(cell));
            ASSERT_TRUE(power.activeSelf());
            EXPECT_FALSE(lamp.activeSelf());
            const Vec3 at = power.transform().position();
            hero.SetPositionAndRotation(at - Vec3(0, 0.9f, 0), Euler(0.0f, 0.0f, 0.0f));
            world.Step(5);
            ++taken;
            EXPECT_FALSE(power.activeSelf()) << "cell " << cell << " picked up";
            EXPECT_TRUE(lamp.activeSelf()) << "lamp " << cell << " lit";
            if (taken < 3) {
                world.Step(30);
                EXPECT_FALSE(deck.activeSelf()) << "no bridge with " << taken << " cells in";
                EXPECT_FALSE(goal.activeSelf());
            }
        }
        int frames = 0;
        while (frames < 600 && !goal.activeSelf()) {
            world.Step(1);
            ++frames;
        }
        EXPECT_TRUE(deck.activeSelf()) << "the bridge rose";
        EXPECT_TRUE(rails.activeSelf()) << "with its rails";
        EXPECT_TRUE(goal.activeSelf()) << "the goal opened at the end of the shot, within " << frames << " frames";

        world.Step(400);
        EXPECT_TRUE(world.log().Contains("Cutscene Start: Midway"));
        EXPECT_TRUE(world.log().Contains("Cutscene End: Midway"));
        EXPECT_EQ(world.log().Count("Cutscene Start: Midway"), 1);
        const Ref<UIManager> ui = UIManager::Instance();
        ASSERT_TRUE(ui);
        EXPECT_FALSE(ui->isFocused()) << "the controls are back after the cutscene and the shot";
    }
}

}  // namespace
}  // namespace hw
