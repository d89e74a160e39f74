/*
 * Strikes a droid with single blows and checks what follows: its health, death and enabled state,
 * the parameters and state of its animator, and the flash value on its child's material. A test
 * loads kScene into a fresh TestWorld, sends a Blow through OnDamage and reads the results.
 * Health, parameters and the start of the flash are read as soon as OnDamage returns, while
 * animator states and the fading of the flash are read after the world has stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/droids/DroidTestKit.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

// A droid turned to face +x, with the droid animator and a drawn body.
const char* kScene = R"({"format": 1, "objects": [
    {"name": "Droid", "rotation": [0, 90, 0], "components": [
        {"type": "RecordingHealth", "maxHealth": 10, "health": 10},
        {"type": "StateMachine", "controller": "animators/droid.json"}],
     "children": [{"name": "Shell", "components": [{"type": "MeshRenderer", "mesh": "primitive:Box"}]}]}]})";

DamageInfo Blow(float amount, Vec3 direction = Vec3(1.0f, 0.0f, 0.0f)) {
    DamageInfo info;
    info.type = DamageType::Melee;
    info.amount = amount;
    info.direction = direction;
    return info;
}

class HealthComponentTest : public ::testing::Test {
protected:
    // kScene names its components by type, so the types must be registered before a TestWorld
    // loads it.
    void SetUp() override { test::RegisterDroidTestTypes(); }
};

TEST_F(HealthComponentTest, BlowsThatCannotHurtAreIgnoredEntirely) {
    struct Case {
        const char* name;
        bool invincible;
        bool dead;
        float amount;
    };
    // The dead row sets only the flag and leaves health at 10, so the flag alone must stop the
    // blow. NaN needs its own row because each ordered comparison with it is false: a guard
    // written as amount <= 0 would let it through and turn health into NaN.
    const Case cases[] = {{"invincible", true, false, 3.0f},
                          {"already dead", false, true, 3.0f},
                          {"nothing", false, false, 0.0f},
                          {"a negative amount", false, false, -3.0f},
                          {"not a number", false, false, std::numeric_limits<float>::quiet_NaN()}};
    for (const Case& c : cases) {
        TestWorld world(kScene);
        ASSERT_TRUE(world.loaded());
        auto& health = world.Find<test::RecordingHealth>("Droid");
        health.invincible = c.invincible;
        health.dead = c.dead;
        health.OnDamage(Blow(c.amount));
        world.Step(1);
        EXPECT_EQ(health.health, 10.0f) << c.name;
        EXPECT_EQ(health.deaths, 0) << c.name;
        EXPECT_EQ(health.damageEffectLeft(), 0.0f) << c.name;
        EXPECT_TRUE(world.Find<StateMachine>("Droid").GetCurrentStateInfo(1).IsName("Calm")) << c.name;
    }
}

TEST_F(HealthComponentTest, ATakenBlowTellsTheAnimatorItsDirectionInTheDroidsFrame) {
    struct Case {
        const char* name;
        Vec3 direction;
        float x, y;
    };
    // The droid faces world +x, so its right is world -z.
    const Case cases[] = {{"from behind, along its facing", Vec3(1, 0, 0), 0.0f, 1.0f},
                          {"towards its left", Vec3(0, 0, 1), -1.0f, 0.0f},
                          {"head on", Vec3(-2, 0, 0), 0.0f, -2.0f}};
    for (const Case& c : cases) {
        TestWorld world(kScene);
        auto& health = world.Find<test::RecordingHealth>("Droid");
        auto& machine = world.Find<StateMachine>("Droid");
        // The expected numbers below hold only if the 90 degree turn really points forward along
        // +x.
        ASSERT_NEAR(health.transform().forward().x, 1.0f, 1e-5f);
        world.Step(1);
        health.OnDamage(Blow(2.0f, c.direction));
        // X is the blow's part along the droid's right and Y its part along forward: (0, 0, 1)
        // against a right of -z gives -1 and 0. The length is kept, so (-2, 0, 0) gives -2, not
        // -1.
        EXPECT_NEAR(machine.GetFloat("damageDirX"), c.x, 1e-5f) << c.name;
        EXPECT_NEAR(machine.GetFloat("damageDirY"), c.y, 1e-5f) << c.name;
        EXPECT_EQ(health.health, 8.0f) << c.name;
        world.Step(1);
        EXPECT_TRUE(machine.GetCurrentStateInfo(1).IsName("Hurt")) << c.name << ": the damage trigger";
    }
}

TEST_F(HealthComponentTest, DiesOnceWhenHealthReachesZero) {
    TestWorld world(kScene);
    auto& health = world.Find<test::RecordingHealth>("Droid");
    health.OnDamage(Blow(6.0f));
    EXPECT_EQ(health.health, 4.0f);
    EXPECT_FALSE(health.dead);
    // Health is 4 here, so 6 more would give -2; it stops at 0.
    health.OnDamage(Blow(6.0f));
    EXPECT_TRUE(health.dead);
    EXPECT_EQ(health.health, 0.0f) << "never below zero";
    EXPECT_FALSE(health.enabled());
    EXPECT_EQ(health.deaths, 1);
    health.OnDamage(Blow(6.0f));
    EXPECT_EQ(health.deaths, 1);
    health.ResetHealth();
    EXPECT_EQ(health.health, 10.0f);
    EXPECT_FALSE(health.dead);
    EXPECT_TRUE(health.enabled());
}

TEST_F(HealthComponentTest, ABlowRestartsTheDamageFlashOnTheDroidsOwnMaterials) {
    TestWorld world(kScene);
    auto& health = world.Find<test::RecordingHealth>("Droid");
    auto& shell = world.Find<MeshRenderer>("Droid/Shell");
    world.Step(1);
    health.OnDamage(Blow(1.0f));
    // Taken after the blow, when the renderer must own its material. The later blow must write to
    // this same instance, since the test goes on reading through it.
    const std::shared_ptr<Material> own = shell.material();
    EXPECT_TRUE(shell.OwnsMaterial(0));
    EXPECT_EQ(own->GetFloat("_DamageFlash"), 1.0f);
    world.Step(6);  // 0.1 of 0.2 seconds
    EXPECT_NEAR(own->GetFloat("_DamageFlash"), 0.5f, 0.01f);
    health.OnDamage(Blow(1.0f));
    EXPECT_EQ(own->GetFloat("_DamageFlash"), 1.0f) << "restarted";
    // 13 frames are about 0.217 s, just past the 0.2 s flash; 12 would land on its very end, where
    // rounding could leave a remainder.
    world.Step(13);
    EXPECT_EQ(own->GetFloat("_DamageFlash"), 0.0f);
    EXPECT_EQ(health.damageEffectLeft(), 0.0f);
}

}  // namespace
}  // namespace hw
