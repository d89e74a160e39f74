#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "enemies/EnemyController.h"
#include "enemies/GrenadierGrenade.h"
#include "enemies/RangeWeapon.h"
#include "enemies/Spit.h"
#include "enemies/SpitterBehaviour.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/navigation/PathAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

const int kShootState = StateMachine::Hash("Shoot");
const int kFleeingState = StateMachine::Hash("Fleeing");

/// Ground 60 m square with a navigation mesh, the hub with the hero as its Player, the hero at the
/// origin, and one spitter at `at` facing the hero (toward -z), with the given overrides.
std::string Scene(Vec3 at, const std::string& overrides = "") {
    return R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "GameManager", "Player": {"object": "hero"}}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
      {"template": "templates/hero.json", "id": "hero", "position": [0, 0, 0]},
      {"template": "templates/Spitter.json", "name": "Spitter", "position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(], "rotation": [0, 180, 0], "overrides": {)" + overrides + "}}]}";
}

Vec3 Flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

bool StepUntil(TestWorld& world, int frames, const auto& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

bool InState(TestWorld& world, int state) {
    StateMachine& m = world.Find<StateMachine>("Spitter");
    return m.GetCurrentStateInfo(0).shortNameHash == state && !m.IsInTransition(0);
}

VirtualCamera& LauncherCamera(TestWorld& world) {
    return world.Find<VirtualCamera>("Spitter/LauncherCamera");
}

// With fleeingDistance 5 a hero 4.9 m away starts the flight toward the point 10 m further from the
// hero; the flight lasts while the hero is within twice the distance (10 m), equality included.
TEST(SpitterBrainTest, FleesFromAHeroWithinTheDistanceUntilItIsTwiceAsFar) {
    TestWorld world(Scene(Vec3(0, 0, 4.9f), R"("SpitterBehaviour.fleeingDistance": 5)"));
    ASSERT_TRUE(world.loaded());
    // Frozen machines run no behaviours: the brain is driven by hand.
    world.Find<PlayerInput>("Main_Player").ReleaseControl();
    world.Step(2);
    auto& brain = world.Find<SpitterBehaviour>("Spitter");
    Transform& self = brain.transform();
    Transform& hero = world.Object("Main_Player").transform();
    PathAgent& agent = world.Find<PathAgent>("Spitter");
    StateMachine& machine = world.Find<StateMachine>("Spitter");

    struct Case {
        float heroDistance;  // along -z from the spitter
        bool fleeingBefore;
        bool fleeingAfter;
    };
    const Case cases[] = {
        {5.1f, false, false},   // just outside: stays
        {4.9f, false, true},    // inside: starts
        {5.0f, false, true},    // on the distance: starts
        {9.9f, true, true},     // running, not yet twice as far
        {10.0f, true, true},    // exactly twice as far: still running
        {10.1f, true, false},   // beyond: the flight ends
        {10.1f, false, false},  // and a calm spitter does not start one
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.heroDistance) + (c.fleeingBefore ? " while fleeing" : "");
        self.SetPosition(Vec3(0, 0, 4.9f));
        world.Step(1);
        // Starting calm or running: a hero close by sets the flight going.
        hero.SetPosition(c.fleeingBefore ? Vec3(0, 0, 4.9f - 1.0f) : Vec3(0, 0, -20));
        brain.FindTarget();
        brain.CheckNeedFleeing();
        ASSERT_EQ(brain.fleeing(), c.fleeingBefore) << what;

        hero.SetPosition(Vec3(0, 0, 4.9f - c.heroDistance));
        brain.FindTarget();
        ASSERT_NE(brain.target(), nullptr) << what;
        brain.CheckNeedFleeing();
        EXPECT_EQ(brain.fleeing(), c.fleeingAfter) << what;
        EXPECT_EQ(machine.GetBool("Fleeing"), c.fleeingAfter) << what;
        if (c.fleeingAfter) {
            // The flee point is recomputed on every call: 10 m on, straight away from the hero.
            const Vec3 flee = Flat(agent.destination()) - Flat(self.position());
            EXPECT_NEAR(glm::length(flee), 10.0f, 0.05f) << what;
            EXPECT_GT(glm::dot(glm::normalize(flee), Vec3(0, 0, 1)), 0.999f) << what;
            EXPECT_TRUE(world.Find<EnemyController>("Spitter").followPathAgent()) << what;
        }
    }
}

// A running spitter whose hero vanishes from sight (gone out of range, or respawning) stops at once.
TEST(SpitterBrainTest, AHeroWhoVanishesFromSightEndsTheFlightAtOnce) {
    struct Case {
        const char* what;
        void (*vanish)(TestWorld&);
    };
    const Case cases[] = {
        {"out of range", [](TestWorld& w) { w.Object("Main_Player").transform().SetPosition(Vec3(0, 0, -25)); }},
        {"respawning", [](TestWorld& w) { w.Find<PlayerController>("Main_Player").Die(DamageMessage{}); }},
    };
    for (const Case& c : cases) {
        TestWorld world(Scene(Vec3(0, 0, 2.5f)));
        ASSERT_TRUE(world.loaded());
        ASSERT_TRUE(StepUntil(world, 240, [&] { return InState(world, kFleeingState); })) << c.what;
        world.Step(2);
        ASSERT_TRUE(world.Find<SpitterBehaviour>("Spitter").fleeing()) << c.what;
        c.vanish(world);
        world.Step(1);
        EXPECT_FALSE(world.Find<SpitterBehaviour>("Spitter").fleeing()) << c.what;
        EXPECT_FALSE(world.Find<StateMachine>("Spitter").GetBool("Fleeing")) << c.what;
    }
}

// The wind-up remembers where the hero stood, but the blob goes where the hero is when it leaves.
TEST(SpitterBrainTest, AShotGoesToWhereTheHeroIsAtTheMomentOfTheShot) {
    TestWorld world(Scene(Vec3(0, 0, 9)));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<SpitterBehaviour>("Spitter");
    ASSERT_TRUE(StepUntil(world, 300, [&] { return InState(world, kShootState); }));
    const Vec3 atWindUp = world.Object("Main_Player").transform().position();
    EXPECT_LT(glm::distance(brain.rememberedTargetPosition(), atWindUp), 0.01f);
    // The hero steps aside during the wind-up, before the blob leaves.
    const Vec3 moved(3.5f, 0.0f, 1.5f);
    world.Object("Main_Player").transform().SetPosition(moved);
    auto& weapon = world.Find<RangeWeapon>("Spitter/Launcher");
    Spit* blob = nullptr;
    ASSERT_TRUE(StepUntil(world, 120, [&] {
        std::vector<Spit*> blobs;
        world.engine().FindObjectsOfType(blobs);
        if (!weapon.loadedProjectile() && !blobs.empty()) blob = blobs.front();
        return blob != nullptr && brain.rememberedTargetPosition() != atWindUp;
    }));
    EXPECT_LT(glm::distance(brain.rememberedTargetPosition(), moved), 0.01f);
    // Follow the blob down: it lands where the hero moved to, far from where it stood.
    Vec3 last = blob->transform().position();
    for (int i = 0; i < 400 && blob->sceneObject().activeInHierarchy(); ++i) {
        last = blob->transform().position();
        if (last.y < 0.6f) break;
        world.Step(1);
    }
    EXPECT_LT(glm::length(Flat(last - moved)), 1.2f) << last.x << " " << last.z;
    EXPECT_GT(glm::length(Flat(last - atWindUp)), 2.5f);
}

TEST(SpitterBrainTest, TheHandFireballRaisesTheLauncherCameraBeforeAnyBlobIsLoaded) {
    TestWorld world(Scene(Vec3(0, 0, 30)));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    auto& brain = world.Find<SpitterBehaviour>("Spitter");
    auto& weapon = world.Find<RangeWeapon>("Spitter/Launcher");
    SceneObject& hand = world.Object("Spitter/HandFire");
    ASSERT_FALSE(hand.activeSelf());
    ASSERT_EQ(LauncherCamera(world).priority, 10);
    brain.Hand_Projectile_On();
    EXPECT_TRUE(hand.activeSelf());
    EXPECT_EQ(LauncherCamera(world).priority, 12);
    EXPECT_EQ(LauncherCamera(world).lookAt.get(), &hand.transform());
    EXPECT_EQ(weapon.loadedProjectile(), nullptr) << "no blob yet";
    brain.Mouth_Projectile_On();
    EXPECT_TRUE(world.Object("Spitter/MouthFire").activeSelf());
    brain.Stop_Projectile();
    EXPECT_FALSE(world.Object("Spitter/MouthFire").activeSelf());
    EXPECT_FALSE(hand.activeSelf());
}

// A wind-up that raised the launcher camera and never fired gives the view back on every way out
// the brain owns; after a real shot the camera belongs to the blob, and a hit leaves it alone.
TEST(SpitterBrainTest, AWindUpCutShortLowersTheLauncherCameraItRaised) {
    struct Case {
        const char* what;
        void (*cut)(TestWorld&);
        bool fired;
    };
    const Case cases[] = {
        {"a hit", [](TestWorld& w) {
             DamageMessage blow;
             blow.amount = 1;
             w.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
         }, false},
        {"a fatal hit", [](TestWorld& w) {
             DamageMessage blow;
             blow.amount = 5;
             w.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
         }, false},
        {"the shooting state left early", [](TestWorld& w) { w.Find<StateMachine>("Spitter").Play("Cooldown"); },
         false},
        {"a hit after the shot", [](TestWorld& w) {
             DamageMessage blow;
             blow.amount = 1;
             w.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
         }, true},
    };
    for (const Case& c : cases) {
        TestWorld world(Scene(Vec3(0, 0, 9)));
        ASSERT_TRUE(world.loaded());
        auto& brain = world.Find<SpitterBehaviour>("Spitter");
        auto& weapon = world.Find<RangeWeapon>("Spitter/Launcher");
        ASSERT_TRUE(StepUntil(world, 400, [&] {
            return c.fired ? InState(world, kShootState) && brain.rememberedTargetPosition() != Vec3(0.0f) &&
                                 !world.Object("Spitter/HandFire").activeSelf() &&
                                 world.Find<StateMachine>("Spitter").GetCurrentStateInfo(0).normalizedTime > 0.75f
                           : world.Object("Spitter/HandFire").activeSelf();
        })) << c.what;
        ASSERT_EQ(LauncherCamera(world).priority, 12) << c.what;
        if (!c.fired) {
            ASSERT_EQ(weapon.loadedProjectile(), nullptr) << c.what;
        }
        c.cut(world);
        world.Step(2);
        EXPECT_EQ(LauncherCamera(world).priority, c.fired ? 12 : 10) << c.what;
    }
}

// The fatal throw: 7 m/s along the flat direction away from the attacker plus 0.6 of the reversed
// gravity, pulled back by gravity while the spitter is thrown; then it is swapped for its remains.
TEST(SpitterBrainTest, AFatalHitThrowsTheSpitterUpAndAwayFromTheAttacker) {
    TestWorld world(Scene(Vec3(3, 0, 4)));
    ASSERT_TRUE(world.loaded());
    world.Step(3);
    Transform& self = world.Object("Spitter").transform();
    const Vec3 start = self.position();
    DamageMessage blow;
    blow.amount = 2;
    blow.damageSource = Vec3(0, 1, 0);
    world.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
    const Vec3 away = glm::normalize(Flat(start));
    EXPECT_GT(glm::dot(self.forward(), -away), 0.999f) << "faces the attacker";
    auto& body = world.Find<EnemyController>("Spitter");
    ASSERT_TRUE(body.underExternalForce());
    const Vec3 gravity = Physics::gravity();
    const Vec3 launch = away * 7.0f - gravity * 0.6f;
    EXPECT_LT(glm::distance(body.externalForce(), launch), 1e-4f);

    // Each step adds gravity then moves: after n steps of h the rise is v·nh + g·h²·n(n+1)/2.
    const int n = 18;
    world.Step(n);
    const float h = 1.0f / 60.0f;
    const Vec3 expected = start + launch * (n * h) + gravity * (h * h * n * (n + 1) * 0.5f);
    EXPECT_LT(glm::distance(self.position(), expected), 0.02f);
    EXPECT_GT(self.position().y, start.y + 1.0f) << "thrown up";
    EXPECT_LT(body.externalForce().y, launch.y) << "gravity pulls it back";
    EXPECT_EQ(LauncherCamera(world).priority, 10);
    EXPECT_EQ(world.Find<Slider>("Spitter/HealthBar").value(), 0.0f) << "the death hook emptied the bar";
    ASSERT_TRUE(StepUntil(world, 200, [&] { return world.FindObject("Spitter") == nullptr; }));
    EXPECT_NE(world.FindObject("SpitterRemains"), nullptr);
}

TEST(SpitterBrainTest, WithoutAHubThatKnowsTheHeroNoShotIsFiredAndOneLineSaysSo) {
    std::string scene = Scene(Vec3(0, 0, 30));
    const std::string hub = R"({"id": "hub", "name": "GameManager", "components": [{"type": "GameManager", "Player": {"object": "hero"}}]},)";
    scene.erase(scene.find(hub), hub.size());
    TestWorld world(scene);
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    auto& brain = world.Find<SpitterBehaviour>("Spitter");
    brain.Shoot();
    brain.Shoot();
    world.Step(2);
    std::vector<Spit*> blobs;
    world.engine().FindObjectsOfType(blobs);
    EXPECT_TRUE(blobs.empty());
    EXPECT_EQ(world.Find<RangeWeapon>("Spitter/Launcher").loadedProjectile(), nullptr);
    int lines = 0;
    for (const LogEntry& e : world.log().entries())
        if (e.text.find("no GameManager with a Player") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST(SpitterBrainTest, TheHealthSliderFollowsTheHitPointsAndASpitterWithoutOneStillTakesHits) {
    TestWorld world(Scene(Vec3(0, 0, 30)));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    Slider& slider = world.Find<Slider>("Spitter/HealthBar");
    EXPECT_EQ(slider.maxValue(), 2.0f);
    EXPECT_EQ(slider.value(), 2.0f);
    DamageMessage blow;
    blow.amount = 1;
    world.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
    EXPECT_EQ(slider.value(), 1.0f);

    TestWorld bare(Scene(Vec3(0, 0, 30)));
    ASSERT_TRUE(bare.loaded());
    Destroy(bare.Object("Spitter/HealthBar"));
    bare.Step(1);
    auto& brain = bare.Find<SpitterBehaviour>("Spitter");
    brain.SetEnabled(false);
    brain.SetEnabled(true);  // activated again: no slider among its children now
    EXPECT_EQ(brain.healthSlider(), nullptr);
    bare.Find<DamageReceiver>("Spitter").ApplyDamage(blow);
    bare.Step(2);
    EXPECT_EQ(bare.Find<DamageReceiver>("Spitter").currentHitPoints, 1);
}

}  // namespace
}  // namespace hw
