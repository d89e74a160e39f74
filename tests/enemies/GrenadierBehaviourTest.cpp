/*
 * Plays a grenadier against the hero in small generated scenes and checks its throw, its shield,
 * its flinch and its death. The distance handed to Scene decides what is provoked: 7 m brings on
 * the range attack, 2.2 m the shield, and 15 m is used for the blows that come from the test
 * itself. StepUntil advances the world until a state or a counter shows up, so the tests set upper
 * limits in frames and not exact moments. InState reads the animation side, while shotsFired,
 * shieldUp and dead read the brain, and the tests compare the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "enemies/GrenadierBehaviour.h"
#include "enemies/GrenadierGrenade.h"
#include "enemies/GrenadierShield.h"
#include "enemies/RangeWeapon.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

/// Ground 40 m square with a navigation mesh, the hero at the origin and a grenadier `distance`
/// metres ahead of it, facing it.
std::string Scene(float distance) {
    // The ground box is 1 m high and centred at y = -0.5, so its top lies at y = 0, the height at
    // which both characters are placed.
    return R"({"format": 1, "objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
      {"template": "templates/hero.json", "position": [0, 0, 0]},
      {"template": "templates/Grenadier.json", "position": [0, 0, )" +
           std::to_string(distance) + R"(], "rotation": [0, 180, 0]}]})";
}

/// Whether the grenadier's base layer plays `state` or is on its way into it.
bool InState(TestWorld& world, const char* state) {
    // While a transition runs, the old state is still the current one. A state therefore counts
    // from the start of the blend into it until the end of the blend out of it.
    StateMachine& m = world.Find<StateMachine>("Grenadier");
    return m.GetCurrentStateInfo(0).IsName(state) || m.GetNextStateInfo(0).IsName(state);
}

// Tests the condition before each step and once more after the last, so a condition that already
// holds costs no frame and one met in the final frame still counts. The condition is called once
// per frame, which lets a caller gather evidence inside it.
bool StepUntil(TestWorld& world, int frames, const auto& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

TEST(GrenadierBehaviourTest, LoadsAsItEntersItsRangeAttackAndFiresAtTheHero) {
    TestWorld world(Scene(7.0f));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<GrenadierBehaviour>("Grenadier");
    RangeWeapon& weapon = *brain.rangeWeapon;
    bool loadedEarly = false;
    ASSERT_TRUE(StepUntil(world, 240, [&] {
        // Latches, so a grenade loaded for even a single frame outside the attack state is
        // remembered until the check after the loop.
        loadedEarly = loadedEarly || (weapon.loadedProjectile() && !InState(world, "GrenadierRangeAttack"));
        return InState(world, "GrenadierRangeAttack");
    })) << "the hero 7 m away is within range";
    EXPECT_FALSE(loadedEarly) << "nothing loaded before the range attack";
    ASSERT_NE(weapon.loadedProjectile(), nullptr) << "loaded on entering the state";
    EXPECT_EQ(brain.shotsFired(), 0);
    // The weapon gives up its projectile when it fires, so the grenade is held here beforehand to
    // be examined in flight.
    Ref<GrenadierGrenade> grenade(weapon.loadedProjectile());
    EXPECT_FALSE(grenade->fired());

    ASSERT_TRUE(StepUntil(world, 120, [&] { return brain.shotsFired() == 1; }));
    EXPECT_EQ(weapon.loadedProjectile(), nullptr);
    ASSERT_TRUE(grenade);
    EXPECT_TRUE(grenade->fired());
    const Vec3 velocity = grenade->body()->velocity;
    const Vec3 toHero = world.Object("Main_Player").transform().position() - grenade->transform().position();
    // Height is left out of both vectors, so the lob cannot affect the result. With the hero at z
    // = 0 and the grenade near z = 7, a positive product needs a velocity towards negative z.
    EXPECT_GT(glm::dot(Vec3(velocity.x, 0, velocity.z), Vec3(toHero.x, 0, toHero.z)), 0.0f)
        << "towards the hero";
    EXPECT_GT(velocity.y, 0.0f) << "lobbed";

    // The next range attack waits for the shot interval.
    world.Step(60);
    EXPECT_EQ(brain.shotsFired(), 1);
    ASSERT_TRUE(StepUntil(world, 240, [&] { return brain.shotsFired() == 2; }));
}

TEST(GrenadierBehaviourTest, RaisesItsShieldAtAHeroWhoComesCloseAndLowersItAgain) {
    TestWorld world(Scene(2.2f));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<GrenadierBehaviour>("Grenadier");
    // The object's own switch is checked beside the brain's shieldUp, since the two could
    // disagree.
    SceneObject& shieldObject = brain.shield->sceneObject();
    EXPECT_FALSE(shieldObject.activeSelf()) << "down while on guard";
    auto& hero = world.Find<DamageReceiver>("Main_Player");
    ASSERT_TRUE(StepUntil(world, 120, [&] { return brain.shieldUp(); }));
    EXPECT_TRUE(InState(world, "GrenadierShield"));
    EXPECT_EQ(brain.rangeWeapon->loadedProjectile(), nullptr) << "no shot at close quarters";
    world.Step(5);
    EXPECT_LT(hero.currentHitPoints, hero.maxHitPoints) << "the shield hurts the hero inside it";

    ASSERT_TRUE(StepUntil(world, 200, [&] { return !brain.shieldUp(); })) << "the shield state ends";
    EXPECT_FALSE(shieldObject.activeSelf());
    EXPECT_FALSE(InState(world, "GrenadierShield"));
    // A gap follows in which the hero can strike back.
    world.Step(60);
    EXPECT_FALSE(brain.shieldUp());
}

TEST(GrenadierBehaviourTest, FlinchesAtAHitAndDiesLeavingItsPuff) {
    TestWorld world(Scene(15.0f));
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    auto& receiver = world.Find<DamageReceiver>("Grenadier");
    auto& brain = world.Find<GrenadierBehaviour>("Grenadier");
    DamageMessage blow;
    blow.amount = 1;
    // The blow comes from the grenadier's +x side at its own z of 15. It starts out facing -z, so
    // a positive forward x can only come from turning.
    blow.damageSource = Vec3(3, 0, 15);
    receiver.ApplyDamage(blow);
    EXPECT_EQ(receiver.currentHitPoints, 5);
    ASSERT_TRUE(StepUntil(world, 10, [&] { return InState(world, "GrenadierHit"); }));
    EXPECT_GT(world.Object("Grenadier").transform().forward().x, 0.0f) << "turned towards the blow";
    const Vec3 before = world.Object("Grenadier").transform().position();
    world.Step(10);
    EXPECT_LT(glm::distance(world.Object("Grenadier").transform().position(), before), 0.05f)
        << "not knocked back";

    world.Step(40);  // past the invulnerability
    // Five hit points are left, so ten is more than enough to kill.
    blow.amount = 10;
    receiver.ApplyDamage(blow);
    // Read before any step: the brain is dead as soon as ApplyDamage returns, while the death
    // state only has to follow within ten frames.
    EXPECT_TRUE(brain.dead());
    ASSERT_TRUE(StepUntil(world, 10, [&] { return InState(world, "GrenadierDeath"); }));
    EXPECT_FALSE(brain.shieldUp());
    ASSERT_TRUE(StepUntil(world, 120, [&] { return world.FindObject("Grenadier") == nullptr; }))
        << "gone at the end of its death";
    SceneObject* puff = world.FindObject("DeathPuff");
    ASSERT_NE(puff, nullptr) << "the puff outlives the body";
    // Without a parent the puff does not go when the grenadier's object is removed.
    EXPECT_EQ(puff->transform().parent(), nullptr);
    EXPECT_TRUE(puff->GetComponent<ParticleEffect>()->IsAlive());
    world.Step(300);
    EXPECT_EQ(world.FindObject("DeathPuff"), nullptr) << "and goes once it has faded";
}

TEST(GrenadierBehaviourTest, AHitDuringTheRangeAttackKeepsTheGrenadeForTheNextThrow) {
    TestWorld world(Scene(7.0f));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<GrenadierBehaviour>("Grenadier");
    ASSERT_TRUE(StepUntil(world, 240, [&] { return InState(world, "GrenadierRangeAttack"); }));
    // The grenade is loaded on entering the state, so the blow lands while it is held and not yet
    // thrown.
    world.Step(2);
    DamageMessage blow;
    blow.amount = 1;
    blow.damageSource = Vec3(0, 0, 0);
    world.Find<DamageReceiver>("Grenadier").ApplyDamage(blow);
    ASSERT_TRUE(StepUntil(world, 10, [&] { return InState(world, "GrenadierHit"); }));
    world.Step(30);
    EXPECT_EQ(brain.shotsFired(), 0) << "the flinch cut the throw short";
    EXPECT_NE(brain.rangeWeapon->loadedProjectile(), nullptr) << "still held, not lost";
    ASSERT_TRUE(StepUntil(world, 400, [&] { return brain.shotsFired() == 1; }))
        << "thrown at the next attack";
}

}  // namespace
}  // namespace hw
