#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelkit/GameplayLevel.h"
#include "TestWorld.h"
#include "enemies/DroidDestroyer.h"
#include "enemies/DroidHealth.h"
#include "enemies/HoverAttackMoveController.h"
#include "enemies/StaticAttackController.h"
#include "enemies/WheelerAttackMoveController.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

using test::Flat;
using test::LoadLevel;

// Each level with droids has the kinds the level plan gives it, none near the start marker, and
// the first droid met along the path stands alone.
TEST(DroidLevels, EachLevelHasItsKindsAwayFromTheStartAndTheFirstStandsAlone) {
    struct Level {
        int index;
        const char* name;
        int wheelers, hovers, turrets;
    };
    const Level levels[] = {{2, "Clockwork_Quarry", 3, 0, 0}, {4, "Ember_Ridge", 0, 3, 0}, {5, "Sky_Foundry", 1, 2, 2}};
    for (const Level& level : levels) {
        TestWorld world;
        ASSERT_TRUE(LoadLevel(world, level.index)) << level.name;
        const std::string root = std::string("Activities/") + level.name;
        const Vec3 start = world.Object(root + "/Start").transform().position();
        std::vector<DroidBrain*> brains;
        world.engine().FindObjectsOfType(brains);
        int wheelers = 0, hovers = 0, turrets = 0;
        const DroidBrain* first = nullptr;
        for (DroidBrain* b : brains) {
            SceneObject& droid = b->sceneObject();
            EXPECT_EQ(droid.path().rfind(root + "/Droids/", 0), 0u) << droid.path();
            if (droid.GetComponentInChildren<WheelerAttackMoveController>(true)) ++wheelers;
            if (droid.GetComponentInChildren<HoverAttackMoveController>(true)) ++hovers;
            if (droid.GetComponentInChildren<StaticAttackController>(true)) ++turrets;
            EXPECT_GT(Flat(droid.transform().position(), start), 10.0f) << droid.path() << ": near the start";
            if (!first || droid.transform().position().z < first->transform().position().z) first = b;
        }
        EXPECT_EQ(wheelers, level.wheelers) << level.name;
        EXPECT_EQ(hovers, level.hovers) << level.name;
        EXPECT_EQ(turrets, level.turrets) << level.name;
        ASSERT_NE(first, nullptr) << level.name;
        for (DroidBrain* b : brains) {
            if (b == first) continue;
            EXPECT_GT(Flat(b->transform().position(), first->transform().position()), 8.0f)
                << level.name << ": " << b->sceneObject().path() << " beside the first droid";
        }
    }
}

// Through the real level: the hero walks up to the lone wheeled droid of Clockwork Quarry, which
// wakes, closes in and fires; the staff takes it apart in three strikes and the wreck burns away.
TEST(DroidLevels, TheHeroMeetsTheQuarrysFirstDroidAndTheStaffTakesItApart) {
    TestWorld world;
    ASSERT_TRUE(LoadLevel(world, 2));
    world.Step(120);  // the opening and the level's start delay
    SceneObject& droid = world.Object("Activities/Clockwork_Quarry/Droids/Wheeler_Lone_East");
    auto& brain = *droid.GetComponent<DroidBrain>();
    auto& health = *droid.GetComponent<DroidHealth>();
    auto& attack = *droid.GetComponentInChildren<WheelerAttackMoveController>(true);
    Transform& hero = world.Object("Main_Player").transform();
    DamageReceiver& hearts = world.Find<DamageReceiver>("Main_Player");
    EXPECT_FALSE(attack.enabled()) << "asleep until it sees the hero";
    EXPECT_FALSE(brain.IsReady());

    const Vec3 at = droid.transform().position();
    hero.SetPositionAndRotation(at + Vec3(-4.0f, 0.0f, 0.0f), Euler(0.0f, 90.0f, 0.0f));
    int frames = 0;
    while (frames < 180 && !brain.IsReady()) {
        world.Step(1);
        ++frames;
    }
    EXPECT_TRUE(attack.enabled()) << "spotted the hero";
    EXPECT_TRUE(brain.IsReady()) << "woke within three seconds";
    world.Step(90);
    EXPECT_LT(Flat(droid.transform().position(), hero.position()), 3.0f) << "closed in";
    EXPECT_TRUE(attack.inRange);
    EXPECT_GT(attack.weapon()->pooledCount(), 0) << "fired at the hero";

    // Strike until it falls: each strike in the staff's window takes a third of its health.
    VirtualControls& controls = world.input().virtualControls();
    int strikes = 0;
    float lastHealth = health.health;
    int hits = 0;
    SceneObject& staff = world.Object("Main_Player/Staff");
    // A hurt hero's swing is cut short; the missiles have made their point.
    hearts.invulnerable = true;
    hearts.invulnerabilityTime = 1e9f;
    while (strikes < 12 && !health.dead) {
        const Vec3 d = droid.transform().position();
        const Vec3 away = Normalized(Vec3(hero.position().x - d.x, 0.0f, hero.position().z - d.z));
        hero.SetPositionAndRotation(d + away * 1.3f, LookRotation(-away, Vec3Up()));
        // A hurt hero cannot swing until it recovers: press until the staff comes out.
        for (int tries = 0; tries < 12 && !staff.activeSelf(); ++tries) {
            controls.Press("Fire1");
            world.Step(1);
            controls.Release("Fire1");
            world.Step(5);
        }
        for (int f = 0; f < 90 && staff.activeSelf(); ++f) world.Step(1);
        ++strikes;
        if (health.health < lastHealth) ++hits;
        lastHealth = health.health;
    }
    EXPECT_TRUE(health.dead) << "after " << strikes << " strikes, health " << health.health;
    EXPECT_EQ(hits, 3) << "100 health at 35 a strike";
    EXPECT_FALSE(droid.activeSelf()) << "the live droid is put away";
    EXPECT_GT(hearts.currentHitPoints, 0) << "the hero survives one droid";

    auto* wreck = world.engine().FindObjectOfType<DroidDestroyer>();
    ASSERT_NE(wreck, nullptr) << "the wreck took its place";
    Ref<DroidDestroyer> remains(wreck);
    int sawBurning = 0;
    for (int i = 0; i < 10 * 60 && remains; ++i) {
        world.Step(1);
        if (remains && remains->phase() >= 1) ++sawBurning;
    }
    EXPECT_GT(sawBurning, 0) << "it burned";
    EXPECT_FALSE(remains) << "and was gone within ten seconds";
}

}  // namespace
}  // namespace hw
