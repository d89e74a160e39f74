#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "misc/DetachedEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

// A pickup at (4, 1, 6) below a level root, with a burst and a chime on a child a little above it.
const char* const kPickupScene = R"({"format": 1, "objects": [
  { "name": "Level", "position": [10, 0, 0], "children": [
    { "name": "Pickup", "position": [4, 1, 6], "children": [
      { "name": "Before" },
      { "name": "Burst", "position": [0, 0.5, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "components": [
        { "type": "DetachedEffect" },
        { "type": "ParticleEffect", "duration": 0.1, "looping": false, "playOnStart": false,
          "startLifetime": 0.5, "startSpeed": 2, "emissionRate": 0, "bursts": [ { "time": 0, "count": 8 } ],
          "maxParticles": 8, "shape": "Sphere", "shapeRadius": 0.1, "simulationSpace": "World" },
        { "type": "AudioSource", "clip": "sfx/battery_pickup.json" } ] },
      { "name": "After" } ] } ] } ]})";

// The pickup goes off (or is destroyed) in the frame its effect is played: the burst plays on where
// the pickup was, away from it, and when its particles and sound are over it goes back to its place
// under the pickup; when the pickup is gone by then, the burst goes too.
TEST(DetachedEffect, PlaysOnAfterItsParentGoesAndThenReturnsOrGoesWithIt) {
    struct Case {
        const char* name;
        bool destroyParent;
    };
    for (const Case c : {Case{"switched off", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        TestWorld world(kPickupScene);
        ASSERT_TRUE(world.loaded());
        world.Step(1);
        SceneObject& pickup = world.Object("Level/Pickup");
        const Ref<SceneObject> burst(&world.Object("Level/Pickup/Burst"));
        const Vec3 where = burst->transform().position();
        const Ref<ParticleEffect> particles(burst->GetComponent<ParticleEffect>());
        const Ref<AudioSource> chime(burst->GetComponent<AudioSource>());

        // As a pickup hook does it: the effect first, then the pickup off, in one go.
        burst->GetComponent<DetachedEffect>()->Play();
        if (c.destroyParent)
            world.engine().Destroy(pickup);
        else
            pickup.SetActive(false);
        world.Step(1);
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->GetComponent<DetachedEffect>()->detached());
        EXPECT_EQ(burst->transform().parent(), &world.Object("Level").transform());
        EXPECT_TRUE(burst->activeInHierarchy());
        EXPECT_LT(Distance(burst->transform().position(), where), 1e-4f);
        EXPECT_EQ(particles->particleCount(), 8);
        EXPECT_TRUE(chime->isPlaying());

        int frames = 0;
        while (burst && burst->GetComponent<DetachedEffect>()->detached() && frames < 120) {
            world.Step(1);
            ++frames;
        }
        EXPECT_GT(frames, 20) << "the burst lives half a second";
        EXPECT_LT(frames, 120);
        if (c.destroyParent) {
            world.Step(1);
            EXPECT_FALSE(burst) << "the burst goes with its pickup";
            continue;
        }
        ASSERT_TRUE(burst);
        Transform& t = burst->transform();
        EXPECT_EQ(t.parent(), &pickup.transform());
        EXPECT_EQ(t.GetSiblingIndex(), 1) << "between Before and After again";
        EXPECT_LT(Distance(t.localPosition(), Vec3(0.0f, 0.5f, 0.0f)), 1e-4f);
        EXPECT_LT(Distance(t.localScale(), Vec3(2.0f)), 1e-4f);
        EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 0.01f);
        EXPECT_FALSE(burst->activeInHierarchy());
        EXPECT_FALSE(chime->isPlaying());

        // The pickup back (a later round): the burst plays again from its place below it.
        pickup.SetActive(true);
        burst->GetComponent<DetachedEffect>()->Play();
        world.Step(1);
        EXPECT_EQ(particles->particleCount(), 8);
        EXPECT_TRUE(burst->GetComponent<DetachedEffect>()->detached());
    }
}

}  // namespace
}  // namespace hw
