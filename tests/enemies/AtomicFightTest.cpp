#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "enemies/AtomicAttackHandler.h"
#include "enemies/Atomic_Fight_Tutorial.h"
#include "enemies/SpitterBehaviour.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

const int kAttackState = StateMachine::Hash("Attack");

/// The hub with the hero as its Player, the hero at the origin and the boss 9 m away facing it.
const char* const kArena = R"({"format": 1, "objects": [
  {"id": "hub", "name": "GameManager", "components": [{"type": "GameManager", "Player": {"object": "hero"}}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"name": "Nav", "components": [{"type": "NavigationMesh"}]},
  {"template": "templates/hero.json", "id": "hero", "position": [0, 0, 0]},
  {"template": "templates/Boss.json", "name": "Boss", "position": [0, 0, 9], "rotation": [0, 180, 0]}]})";

bool StepUntil(TestWorld& world, int frames, const auto& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

bool Attacking(TestWorld& world) {
    StateMachine& m = world.Find<StateMachine>("Boss");
    return m.GetCurrentStateInfo(0).shortNameHash == kAttackState && !m.IsInTransition(0);
}

/// The signed turn about the vertical axis from the boss's facing to the flat direction to `point`.
float YawError(const Transform& boss, Vec3 point) {
    const Vec3 f = boss.forward();
    Vec3 to = point - boss.position();
    to.y = 0.0f;
    to = glm::normalize(to);
    return std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z);
}

// During its attack the boss turns to the hero about its vertical axis only, however high or low the
// hero stands, and at 1/60 s a frame closes a quarter (15/60) of the remaining turn each frame.
TEST(AtomicAttackHandlerTest, TheBossTurnsAboutItsVerticalAxisByAQuarterOfTheRemainingTurnPerFrame) {
    const float heights[] = {0.0f, 4.0f, -3.0f};
    for (float height : heights) {
        TestWorld world(kArena);
        ASSERT_TRUE(world.loaded());
        ASSERT_TRUE(StepUntil(world, 400, [&] { return Attacking(world); })) << height;
        Transform& boss = world.Object("Boss").transform();
        Transform& hero = world.Object("Main_Player").transform();
        const Vec3 spot(6.0f, height, 4.0f);
        hero.SetPosition(spot);
        boss.SetRotation(LookRotation(Vec3(0, 0, -1)));
        float before = YawError(boss, hero.position());
        ASSERT_GT(std::abs(before), 0.5f);
        for (int frame = 0; frame < 3; ++frame) {
            world.Step(1);
            ASSERT_TRUE(Attacking(world));
            const float after = YawError(boss, hero.position());
            EXPECT_NEAR(after / before, 0.75f, 0.002f) << height << " frame " << frame;
            EXPECT_NEAR(glm::dot(boss.up(), Vec3(0, 1, 0)), 1.0f, 1e-5f) << "no tilt at height " << height;
            EXPECT_NEAR(glm::length(glm::vec4(boss.rotation().x, boss.rotation().y, boss.rotation().z,
                                              boss.rotation().w)),
                        1.0f, 1e-5f);
            EXPECT_NEAR(boss.lossyScale().x, 1.0f, 1e-4f) << "a blend that never scales the boss";
            before = after;
        }
    }
}

// The marker stands on the hero while the boss attacks; after the attack it goes on the next frame
// whose count is a multiple of 4, so it is seen for at most 3 more frames.
TEST(AtomicAttackHandlerTest, TheMarkerFollowsTheHeroAndIsHiddenWithinFourFramesAfterTheAttack) {
    for (int phase = 0; phase < 4; ++phase) {
        TestWorld world(kArena);
        ASSERT_TRUE(world.loaded());
        ASSERT_TRUE(StepUntil(world, 400, [&] { return Attacking(world); }));
        world.Object("Main_Player").transform().SetPosition(Vec3(1.5f, 0, 2));
        world.Step(1);
        SceneObject& marker = world.Find<AtomicAttackHandler>("Boss").target_particle->sceneObject();
        ASSERT_TRUE(marker.activeInHierarchy());
        EXPECT_LT(glm::distance(marker.transform().position(), world.Object("Main_Player").transform().position()),
                  1e-4f);
        while ((Time::frameCount() + 1) % 4 != phase) world.Step(1);
        ASSERT_TRUE(Attacking(world));
        world.Find<StateMachine>("Boss").Play("Cooldown");  // the attack ends in the next frame
        const std::int64_t left = Time::frameCount() + 1;
        int visibleAfter = 0;
        for (;;) {
            world.Step(1);
            ASSERT_FALSE(Attacking(world));
            if (!marker.activeSelf()) break;
            ++visibleAfter;
            ASSERT_LE(visibleAfter, 3) << "phase " << phase;
        }
        EXPECT_EQ(Time::frameCount() % 4, 0) << "phase " << phase;
        EXPECT_EQ(visibleAfter, static_cast<int>((4 - left % 4) % 4)) << "phase " << phase;
    }
}

/// The lesson's volume with a hint that its hooks show and hide, and two blobs held above it.
const char* const kLesson = R"({"format": 1, "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"id": "tutorial", "name": "Tutorial_Event", "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 6], "center": [0, 1, 0]},
    {"type": "Atomic_Fight_Tutorial",
     "start_Tutorail": [{"target": {"object": "hint"}, "operation": "SetActive", "args": [true]}],
     "end_Tutorail": [{"target": {"object": "hint"}, "operation": "SetActive", "args": [false]}]}]},
  {"id": "hint", "name": "Hint", "active": false},
  {"name": "BlobA", "tag": "Projectile", "active": false, "position": [0, 4, 0], "components": [
    {"type": "SphereCollider", "radius": 0.25}, {"type": "RigidBody", "mass": 1}]},
  {"name": "BlobB", "tag": "Projectile", "active": false, "position": [1, 4, 1], "components": [
    {"type": "SphereCollider", "radius": 0.25}, {"type": "RigidBody", "mass": 1}]}]})";

bool Frozen(float scale) {
    return scale == 0.0f;
}

// A press before any blob arrives goes straight to slow motion and the lesson never freezes the game.
TEST(AtomicFightTutorialTest, APressBeforeTheFirstBlobGivesSlowMotionAndNoFreeze) {
    TestWorld world(kLesson);
    ASSERT_TRUE(world.loaded());
    world.prefs().SetInt("Tutorial", 1);
    world.Step(2);
    EXPECT_EQ(world.prefs().GetInt("Tutorial"), 0) << "every fight starts with the lesson armed";
    world.input().virtualControls().Press("Fire1");
    world.Step(1);
    world.input().virtualControls().Release("Fire1");
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(world.Find<Atomic_Fight_Tutorial>("Tutorial_Event").Attacked);
    world.Object("BlobA").SetActive(true);
    for (int i = 0; i < 240; ++i) {
        world.Step(1);
        ASSERT_FALSE(Frozen(Time::timeScale())) << "frame " << i;
    }
    EXPECT_LT(world.Object("BlobA").transform().position().y, 1.0f) << "the blob did fall through the volume";
    EXPECT_FALSE(world.Object("Hint").activeSelf());
}

// A blob freezes the game and shows the hint; frame hooks still read the button at time scale 0, so
// one press ends the freeze; later blobs never freeze it again.
TEST(AtomicFightTutorialTest, TheFirstBlobFreezesTheGameAndOnePressEndsTheFreeze) {
    TestWorld world(kLesson);
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    world.Object("BlobA").SetActive(true);
    ASSERT_TRUE(StepUntil(world, 120, [] { return Frozen(Time::timeScale()); }));
    EXPECT_TRUE(world.Object("Hint").activeSelf());
    const Vec3 heldAt = world.Object("BlobA").transform().position();
    world.Step(30);
    EXPECT_TRUE(Frozen(Time::timeScale()));
    EXPECT_EQ(world.Object("BlobA").transform().position(), heldAt) << "nothing moves while frozen";
    world.input().virtualControls().Press("Fire1");
    world.Step(1);
    world.input().virtualControls().Release("Fire1");
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(world.Object("Hint").activeSelf());
    world.Object("BlobB").SetActive(true);
    for (int i = 0; i < 240; ++i) {
        world.Step(1);
        ASSERT_FALSE(Frozen(Time::timeScale())) << "frame " << i;
    }
}

}  // namespace
}  // namespace hw
