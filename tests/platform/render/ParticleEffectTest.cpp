/*
 * Follows the number of live particles through bursts, steady emission, stopping, rewinding and a
 * frozen clock. Each test loads a scene and moves it on with world.Step(n), where 60 steps make
 * one second; the expected counts follow from rates, lifetimes and steps. Emitting, playing and
 * being alive are separate states: an effect may have stopped emitting, or even playing, while its
 * last particles live on. Calls on a parent can include its child effects, so several checks ask
 * about the parent alone and then about both.
 */
#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/engine/Time.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

// A puff: ten particles at once, each living one second, from an effect that emits for half a second.
const char* const kPuff = R"({"format": 1, "objects": [{ "name": "Puff", "components": [
    { "type": "ParticleEffect", "looping": false, "duration": 0.5, "startLifetime": 1, "emissionRate": 0,
      "bursts": [{ "time": 0, "count": 10 }] }],
    "children": [{ "name": "Sparks", "components": [
    { "type": "ParticleEffect", "looping": false, "playOnStart": false, "duration": 0.5, "startLifetime": 2,
      "emissionRate": 0, "bursts": [{ "time": 0, "count": 4 }] }] }] }]})";

TEST(ParticleCounts, ABurstLivesItsLifetimeAndThenTheEffectEnds) {
    TestWorld world(kPuff);
    ParticleEffect& puff = world.Find<ParticleEffect>("Puff");
    // The burst at time 0 comes out during the first step, so the count is read only after it.
    world.Step(1);
    EXPECT_EQ(puff.particleCount(), 10);
    EXPECT_TRUE(puff.isPlaying());
    world.Step(30);  // 0.52 s: emission is over, the particles live on
    EXPECT_FALSE(puff.isEmitting());
    EXPECT_EQ(puff.particleCount(), 10);
    EXPECT_TRUE(puff.IsAlive(false));
    // 63 steps so far, or 1.05 s: the particles were born at the start and live 1 s, so all of
    // them are gone.
    world.Step(32);  // 1.05 s
    EXPECT_EQ(puff.particleCount(), 0);
    EXPECT_FALSE(puff.isPlaying());
    EXPECT_FALSE(puff.IsAlive(false));
    EXPECT_EQ(world.Find<ParticleEffect>("Puff/Sparks").particleCount(), 0) << "not played on start";
}

TEST(ParticleCounts, ASteadyRateHoldsRateTimesLifetimeParticles) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "Smoke", "components": [
        { "type": "ParticleEffect", "emissionRate": 30, "startLifetime": 0.5, "lifetimeVariation": 0 }] }]})");
    const ParticleEffect& smoke = world.Find<ParticleEffect>("Smoke");
    // Two seconds are four lifetimes, long enough for births and deaths to balance at 30 × 0.5 =
    // 15. The range of 14 to 16 allows for a birth or death falling on either side of a step.
    world.Step(120);
    EXPECT_GE(smoke.particleCount(), 14);
    EXPECT_LE(smoke.particleCount(), 16);
    for (const ParticleEffect::Particle& p : smoke.particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST(ParticleCounts, StopRewindAndChildrenDoWhatTheirCallersExpect) {
    TestWorld world(kPuff);
    ParticleEffect& puff = world.Find<ParticleEffect>("Puff");
    ParticleEffect& sparks = world.Find<ParticleEffect>("Puff/Sparks");
    world.Step(1);

    // Without an argument Play() includes the children, which is what starts Sparks in spite of
    // its playOnStart being false. The parent's clock is not reset, so its burst does not repeat.
    puff.Play();  // already playing: the children start, the parent goes on
    world.Step(1);
    EXPECT_EQ(puff.particleCount(), 10);
    EXPECT_EQ(sparks.particleCount(), 4);

    // Rewind() moves the clock back without removing particles, so the burst at time 0 fires again
    // and 10 + 10 = 20. Play(false) leaves the children out.
    puff.Rewind();  // "time = 0" then play: the burst comes again beside the live particles
    puff.Play(false);
    world.Step(1);
    EXPECT_EQ(puff.particleCount(), 20);

    puff.Stop();  // stop emitting: what is alive finishes its life
    EXPECT_FALSE(puff.isPlaying());
    EXPECT_TRUE(puff.IsAlive());
    // 70 steps are 1.17 s, more than the puff's 1 s lifetime and less than the 2 s of the sparks,
    // so only the sparks remain.
    world.Step(70);
    EXPECT_EQ(puff.particleCount(), 0);
    EXPECT_EQ(sparks.particleCount(), 4) << "the sparks live two seconds";
    EXPECT_FALSE(puff.IsAlive(false));
    EXPECT_TRUE(puff.IsAlive(true)) << "with children: the sparks are still alive";

    // Clearing takes effect at once, with no step in between. The parent is empty already, so it
    // is the child's particles that must go.
    puff.Stop(true, ParticleStopMode::StopEmittingAndClear);
    EXPECT_FALSE(puff.IsAlive(true));
}

TEST(ParticleCounts, AFrozenGameFreezesEffectsAndEmissionCanBeSwitchedOff) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "Dust", "components": [
        { "type": "ParticleEffect", "emissionRate": 60, "startLifetime": 10 }] }]})");
    ParticleEffect& dust = world.Find<ParticleEffect>("Dust");
    world.Step(10);
    // Particles live 10 s here, far longer than the test runs, so none die and any change in the
    // count would mean new ones.
    const int before = dust.particleCount();
    const float time = dust.time();
    EXPECT_GT(before, 0);
    Time::SetTimeScale(0);
    world.Step(10);
    EXPECT_EQ(dust.particleCount(), before);
    EXPECT_FLOAT_EQ(dust.time(), time);
    // The time scale is global, so it must be restored before the next part: with time still
    // frozen, the emission check below would pass without proving anything.
    Time::SetTimeScale(1);

    dust.emissionEnabled = false;
    world.Step(10);
    EXPECT_EQ(dust.particleCount(), before) << "no new particles, the old ones live on";
    EXPECT_FALSE(dust.isEmitting());
    EXPECT_TRUE(dust.isPlaying());
}

TEST(ParticleCounts, ParticlesMoveWithTheirObjectInLocalSpaceOnly) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Local", "components": [{ "type": "ParticleEffect", "shape": "Point", "startSpeed": 0,
          "emissionRate": 0, "bursts": [{ "time": 0, "count": 1 }] }] },
        { "name": "World", "components": [{ "type": "ParticleEffect", "shape": "Point", "startSpeed": 0,
          "emissionRate": 0, "simulationSpace": "World", "bursts": [{ "time": 0, "count": 1 }] }] }]})");
    // The particles must be born before the objects move. With a point shape and no speed they
    // stay exactly where they started, which allows exact comparison.
    world.Step(1);
    world.Object("Local").transform().SetPosition({5, 0, 0});
    world.Object("World").transform().SetPosition({5, 0, 0});
    const ParticleEffect& local = world.Find<ParticleEffect>("Local");
    const ParticleEffect& inWorld = world.Find<ParticleEffect>("World");
    ASSERT_EQ(local.particleCount(), 1);
    ASSERT_EQ(inWorld.particleCount(), 1);
    // The local particle still has position (0,0,0) relative to its object, so it follows the
    // object to x = 5; the world particle keeps the place where it was born.
    EXPECT_EQ(world.Object("Local").transform().TransformPoint(local.particles()[0].position), Vec3(5, 0, 0));
    EXPECT_EQ(inWorld.particles()[0].position, Vec3(0, 0, 0));
}

TEST(ParticleCounts, DumpsShowTheLiveCount) {
    TestWorld world(kPuff);
    world.Step(1);
    const Json dump = DumpState(world.engine());
    const Json& fields = dump["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(fields["particleCount"], 10);
    EXPECT_EQ(fields["isPlaying"], true);
}

}  // namespace
}  // namespace hw
