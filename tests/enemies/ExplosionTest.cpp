/*
 * Sets off blasts in small generated scenes and checks who is hit, how hard and in which direction
 * they are pushed. Scene wraps the blast and its targets in JSON, and Target writes one droid
 * whose RecordingHealth keeps each blow offered as well as the health left. The blast starts
 * inactive and goes off inside SetActive(true), so the results are read straight afterwards,
 * without a Step. The fixture registers the test types before a test builds its world.
 */
#include <gtest/gtest.h>

#include "platform/droids/DroidTestKit.h"
#include "enemies/Explosion.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// A blast at the origin, authored inactive so each test sets it off, with the default tuning.
std::string Scene(const std::string& targets, const std::string& blastFields = "") {
    // Both arguments are pasted in as raw JSON. A non-empty one must begin with a comma, because
    // it continues a list that already has an entry: targets the object list, blastFields the
    // fields of the Explosion component.
    return R"({"format": 1, "objects": [
        {"name": "Blast", "active": false, "components": [{"type": "Explosion", "effectLayers": ["Default"])" +
           blastFields + "}]}" + targets + "]}";
}

// Starts with the comma that Scene needs, so several results can simply be joined. RecordingHealth
// comes last, after anything passed in more, which must itself begin with a comma.
std::string Target(const std::string& name, Vec3 at, float radius = 0.1f, const std::string& more = "") {
    return R"(, {"name": ")" + name + R"(", "position": )" + test::Vec(at) +
           R"(, "components": [{"type": "SphereCollider", "radius": )" + std::to_string(radius) + "}" + more +
           R"(, {"type": "RecordingHealth"}]})";
}

class ExplosionTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterDroidTestTypes(); }
};

TEST_F(ExplosionTest, DamageFallsWithTheSquaredDistanceOfTheCollidersPosition) {
    struct Case {
        const char* name;
        Vec3 at;
        float radius;
        float amount;
        float health;
    };
    // The amount is 5 × (1 − d²/25), never below 0. At 2.5 m that is 5 × (1 − 6.25/25) = 3.75. In
    // the last row the sphere reaches in to 4.5 m and is found, but its object is at 5.5 m, where
    // the formula would give a negative amount, so the blow is 0.
    const Case cases[] = {
        {"at the centre", Vec3(0, 0, 0), 0.1f, 5.0f, 95.0f},
        {"at 2.5 m", Vec3(2.5f, 0, 0), 0.1f, 3.75f, 96.25f},
        {"at 5 m", Vec3(0, 0, 5), 0.1f, 0.0f, 100.0f},
        {"reaching in from beyond 5 m", Vec3(0, 5.5f, 0), 1.0f, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(Scene(Target("Droid", c.at, c.radius)));
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Object("Blast").SetActive(true);
        auto& droid = world.Find<test::RecordingHealth>("Droid");
        ASSERT_EQ(droid.offered.size(), 1u) << c.name << ": every collider in the sphere gets a blow";
        EXPECT_EQ(droid.offered[0].type, DamageType::Explosion) << c.name;
        EXPECT_NEAR(droid.offered[0].amount, c.amount, 1e-4f) << c.name;
        EXPECT_NEAR(droid.health, c.health, 1e-4f) << c.name << ": a blow of 0 is ignored";
        EXPECT_EQ(droid.offered[0].direction, Vec3(0, 0, -1)) << c.name << ": against the blast's forward";
        EXPECT_EQ(droid.offered[0].instigator.get(), &world.Object("Blast")) << c.name;
    }
}

TEST_F(ExplosionTest, PushesSidewaysOnlyAndOncePerCollider) {
    // The second collider is centred 0.3 higher, yet both get the same falloff, because the
    // distance is taken to the object's position and not to the collider's centre.
    TestWorld world(Scene(R"(, {"name": "Crate", "position": [2, 1.5, 0], "components": [
            {"type": "SphereCollider", "radius": 0.2}, {"type": "SphereCollider", "radius": 0.2, "center": [0, 0.3, 0]},
            {"type": "RigidBody", "useGravity": false}, {"type": "RecordingHealth"}]})"));
    ASSERT_TRUE(world.loaded());
    world.Object("Blast").SetActive(true);
    // |(2, 1.5, 0)|² = 6.25: falloff 0.75; each collider pushes (2, 0, 0) × 0.75 × 5.
    const Vec3 v = world.Find<RigidBody>("Crate").velocity;
    EXPECT_NEAR(v.x, 2.0f * 7.5f, 1e-3f);
    EXPECT_EQ(v.y, 0.0f) << "the blast never lifts";
    EXPECT_EQ(v.z, 0.0f);
    auto& crate = world.Find<test::RecordingHealth>("Crate");
    // Two colliders mean two blows of 5 × 0.75 = 3.75 on the one health component, which leaves
    // 92.5.
    ASSERT_EQ(crate.offered.size(), 2u);
    EXPECT_NEAR(crate.health, 100.0f - 2.0f * 3.75f, 1e-3f);
}

TEST_F(ExplosionTest, TriggersOtherLayersAndARadiusOfZeroAreNotReached) {
    struct Case {
        const char* name;
        std::string targets;
        std::string blast;
    };
    // Each row keeps the target within 1 m, where a blow would be certain, and changes one thing
    // that must prevent it. An empty offered list is a stronger result than unchanged health,
    // since a blow of 0 would be recorded too.
    const Case cases[] = {
        {"a trigger", R"(, {"name": "Droid", "position": [1, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": true}, {"type": "RecordingHealth"}]})",
         ""},
        {"another layer", R"(, {"name": "Droid", "layer": "Water", "position": [1, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "RecordingHealth"}]})",
         ""},
        {"a blast without a radius", Target("Droid", Vec3(0, 0, 0), 0.5f), R"(, "effectRadius": 0)"},
    };
    for (const Case& c : cases) {
        TestWorld world(Scene(c.targets, c.blast));
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Object("Blast").SetActive(true);
        EXPECT_TRUE(world.Find<test::RecordingHealth>("Droid").offered.empty()) << c.name;
    }
}

TEST_F(ExplosionTest, EveryActivationIsANewBlast) {
    TestWorld world(Scene(Target("Droid", Vec3(1, 0, 0))));
    SceneObject& blast = world.Object("Blast");
    blast.SetActive(true);
    blast.SetActive(false);
    world.Step(1);
    blast.SetActive(true);
    auto& droid = world.Find<test::RecordingHealth>("Droid");
    ASSERT_EQ(droid.offered.size(), 2u);
    // At 1 m the falloff is 1 − 1/25 = 0.96, so each blast takes 4.8 and two leave 90.4.
    EXPECT_NEAR(droid.health, 100.0f - 2.0f * 5.0f * 0.96f, 1e-3f);
}

TEST_F(ExplosionTest, ABigBlastFindsEveryCollider) {
    std::string targets;
    // The droids stand from x = −2.5 to x = 2.4, all well inside the 5 m reach. A search that kept
    // a limited number of hits would leave some of them without a blow.
    for (int i = 0; i < 50; ++i) targets += Target("Droid" + std::to_string(i), Vec3(0.1f * i - 2.5f, 0, 0));
    TestWorld world(Scene(targets));
    world.Object("Blast").SetActive(true);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(world.Find<test::RecordingHealth>("Droid" + std::to_string(i)).offered.size(), 1u) << i;
}

}  // namespace
}  // namespace hw
