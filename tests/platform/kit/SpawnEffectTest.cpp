/*
 * Plays a character's spawn effect from start to finish. Starting it shows the renderers and the
 * particles at once; the following frames only advance its progress until it switches itself off.
 */
#include <gtest/gtest.h>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/kit/SpawnEffect.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

namespace hw {
namespace {

// A character with a hidden body and a switched-off spawn effect among its children.
const char* const kCharacter = R"({"format": 1, "objects": [
    {"id": "hero", "name": "Hero", "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "primitive:Capsule", "enabled": false}]},
        {"name": "Hair", "components": [{"type": "MeshRenderer", "mesh": "primitive:Sphere", "enabled": false}]},
        {"id": "sparkles", "name": "Sparkles", "components": [{"type": "ParticleEffect", "playOnStart": false,
            "looping": false, "duration": 0.5, "startLifetime": 0.5}]},
        {"name": "Spawn", "components": [{"type": "SpawnEffect", "enabled": false, "effectTime": 0.5,
            "appearParticles": {"object": "sparkles"}}]}]}]})";

class SpawnEffectTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(SpawnEffectTest, ShowsTheCharacterPlaysItsParticlesAndSwitchesItselfOff) {
    TestWorld world(kCharacter);
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    SpawnEffect& spawn = world.Find<SpawnEffect>("Hero/Spawn");
    // The scene has the component switched off, so it is enabled before the start and gets the
    // frame updates that move its progress.
    spawn.SetEnabled(true);
    spawn.StartEffect();
    // Body and Hair are siblings of the Spawn object, not its children, so the effect has to look
    // through the whole character. The particles have playOnStart false, so StartEffect is what
    // set them playing.
    EXPECT_TRUE(world.Find<Renderer>("Hero/Body").enabled());
    EXPECT_TRUE(world.Find<Renderer>("Hero/Hair").enabled());
    EXPECT_TRUE(world.Find<ParticleEffect>("Hero/Sparkles").isPlaying());

    // 15 frames are 0.25 s of the 0.5 s effect, progress 0.5. With 16 more the time is about 0.517
    // s, past the end, and progress stops at exactly 1.
    world.Step(15);
    EXPECT_NEAR(spawn.progress(), 0.5f, 0.05f);
    EXPECT_TRUE(spawn.enabled());
    world.Step(16);
    EXPECT_EQ(spawn.progress(), 1.0f);
    EXPECT_FALSE(spawn.running());
    EXPECT_FALSE(spawn.enabled());
}

}  // namespace
}  // namespace hw
