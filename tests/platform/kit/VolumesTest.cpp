/*
 * Moves kinematic bodies through trigger volumes and checks what a hero is told by checkpoints, a
 * death volume and the death state of its animation. TestHero stands at the receiving end and only
 * records the calls. The volumes act on physics contacts, so a move takes effect only once the
 * world has been stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "KitTestComponents.h"
#include "TestWorld.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Layers.h"
#include "platform/kit/Checkpoint.h"
#include "platform/kit/DeathVolume.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

using test::TestHero;

/// Two checkpoints and a death volume with a child audio source along +x; a hero ball and a plain
/// ball on kinematic bodies, which the tests move through them.
const char* const kVolumes = R"({"format": 1, "objects": [
    {"id": "a", "name": "CheckpointA", "position": [4, 0, 0], "rotation": [0, 90, 0],
     "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "Checkpoint"}]},
    {"id": "b", "name": "CheckpointB", "position": [8, 0, 0],
     "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "Checkpoint"}]},
    {"name": "Pit", "position": [12, 0, 0],
     "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "DeathVolume"}],
     "children": [{"name": "Scream", "components": [{"type": "AudioSource"}]}]},
    {"name": "Hero", "components": [{"type": "SphereCollider", "radius": 0.3},
        {"type": "RigidBody", "isKinematic": true}, {"type": "TestHero"}]},
    {"name": "Crate", "position": [0, 0, 3], "components": [{"type": "SphereCollider", "radius": 0.3},
        {"type": "RigidBody", "isKinematic": true}]}]})";

// The volumes are 2 wide: CheckpointA covers x from 3 to 5, CheckpointB from 7 to 9 and the Pit
// from 11 to 13, with gaps between them so that the hero leaves one before it enters the next.
class VolumesTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterKitTestTypes(); }

    /// Moves `body` along x to `x` in steps of 0.25 m, one physics step each.
    static void Walk(TestWorld& world, const char* body, float x) {
        // Works only towards larger x: with a target at or behind the body the loop does not run
        // at all. The min makes the last step end exactly on the target. A frame as long as
        // fixedDeltaTime gives one physics step per move, so no volume on the way is jumped over.
        RigidBody& b = world.Find<RigidBody>(body);
        const Vec3 start = b.position();
        for (float at = start.x; at < x;) {
            at = std::min(x, at + 0.25f);
            b.MovePosition(Vec3(at, start.y, start.z));
            world.Step(1, world.engine().time().fixedDeltaTime);
        }
    }
};

TEST_F(VolumesTest, CheckpointsPutThemselvesOnTheirLayerAndTheLastOneEnteredWins) {
    TestWorld world(kVolumes);
    ASSERT_TRUE(world.loaded());
    EXPECT_EQ(world.Object("CheckpointA").layer(), Layers::NameToLayer("Checkpoint"));
    TestHero& hero = world.Find<TestHero>("Hero");

    // With its radius of 0.3 the hero first touches CheckpointA at x = 2.75, where its front is at
    // 3.05. The steps from there to 4 stay inside and must not report again, which the count of 2
    // calls after both checkpoints confirms.
    Walk(world, "Hero", 4.0f);
    EXPECT_EQ(hero.checkpoint.get(), &world.Find<Checkpoint>("CheckpointA"));
    Walk(world, "Hero", 8.0f);
    EXPECT_EQ(hero.checkpoint.get(), &world.Find<Checkpoint>("CheckpointB"));
    EXPECT_EQ(hero.checkpointCalls, 2);

    // Going back into the first one makes it current again: no ordering among checkpoints.
    world.Find<RigidBody>("Hero").MovePosition(Vec3(4.0f, 0.0f, 0.0f));
    world.Step(2);
    EXPECT_EQ(hero.checkpoint.get(), &world.Find<Checkpoint>("CheckpointA"));
}

TEST_F(VolumesTest, TheDeathVolumeKillsOnlyTheHeroAndPlaysItsSoundWhereTheHeroFell) {
    TestWorld world(kVolumes);
    ASSERT_TRUE(world.loaded());
    AudioSource& scream = world.Find<AudioSource>("Pit/Scream");
    // The scene gives the source no clip. With one in place, silence after the crate's visit means
    // that the volume did not start the sound, not that there was nothing to play.
    scream.clip = AudioClip::Create("scream", 44100, 1, 44100);
    world.Find<RigidBody>("Crate").MovePosition(Vec3(12.0f, 0.0f, 0.0f));  // anything else: no sound
    world.Step(2);
    EXPECT_FALSE(scream.isPlaying());

    // The hero's front reaches the Pit at x = 10.75 and it walks one more step inside; a single
    // death shows that staying in the volume does not kill again.
    Walk(world, "Hero", 11.0f);
    TestHero& hero = world.Find<TestHero>("Hero");
    EXPECT_EQ(hero.deaths, 1);
    EXPECT_FALSE(hero.lastMessage.damager.isSet());  // the empty message
    EXPECT_EQ(hero.lastMessage.amount, 0);
    EXPECT_TRUE(scream.isPlaying());
    EXPECT_GT(scream.transform().position().x, 10.0f);
    EXPECT_EQ(world.Object("Pit").transform().position(), Vec3(12.0f, 0.0f, 0.0f)) << "the volume stays put";
}

TEST_F(VolumesTest, TheDeathStateStartsTheHerosRespawnWhenEntered) {
    TestWorld world("fixtures/hero/death_state.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    TestHero& hero = world.Find<TestHero>("Hero");
    EXPECT_EQ(hero.respawns, 0);
    // The trigger moves the state machine into its death state, and entering that state calls
    // Respawn on the hero. TestHero only counts the call, so nothing here moves the hero out of
    // the state.
    world.Find<StateMachine>("Hero").SetTrigger("Death");
    world.Step(2);
    EXPECT_EQ(hero.respawns, 1);
    world.Step(60);  // staying in the state, and leaving it, start nothing more
    EXPECT_EQ(hero.respawns, 1);

    world.Find<StateMachine>("Stranger").SetTrigger("Death");
    world.Step(2);
    EXPECT_TRUE(world.log().Contains(
        "HeroDeathState on Stranger: the object has no hero controller, so nothing respawns"));
}

}  // namespace
}  // namespace hw
