/*
 * Checks the creature effect components against one fixture: effects switched by animation states,
 * clean-up of spent particles, the copying of a pose onto a ragdoll, and footstep dust. Each test
 * loads its own world, so nothing carries over between tests, and time passes only through Step,
 * at 60 steps a second. The event tests call Play on the state machine and then step once before
 * they look at the objects. Objects that may be inactive or gone are looked up with Any, where
 * null means that no live object has the name.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "enemies/EffectEvents.h"
#include "enemies/FootStepEffect.h"
#include "enemies/ReplaceWithRagdoll.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

// Skips destroyed objects and returns null when nothing matches. The callback returns true even
// after a match, so a later object of the same name replaces an earlier one in the result.
SceneObject* Any(TestWorld& world, const std::string& name) {
    SceneObject* found = nullptr;
    world.engine().ForEachObject([&](SceneObject& o) {
        if (!o.destroyed() && o.name() == name) found = &o;
        return true;
    });
    return found;
}

TEST(EffectEventsTest, StatesSwitchTheirTargetsAndRestartTheParticlesOfThoseFoundActive) {
    TestWorld world("fixtures/creatures/effects.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& machine = world.Find<StateMachine>("Critter");
    SceneObject& glow = world.Object("Critter/Glow");
    SceneObject& sleeper = *Any(world, "Sleeper");
    auto& sparkle = world.Find<ParticleEffect>("Critter/Glow/Sparkle");
    // Glow goes off after the first frame has already run. Its particles must still restart on
    // Angry, which shows that the restart depends on the earlier activity and not on the state at
    // the moment of the event.
    glow.SetActive(false);
    machine.Play("Angry");
    world.Step(1);
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_TRUE(sparkle.isPlaying()) << "found active before the first frame: restarted";
    EXPECT_TRUE(sleeper.activeSelf());
    EXPECT_FALSE(sleeper.GetComponent<ParticleEffect>()->isPlaying()) << "inactive then: only switched";
    machine.Play("Calm");  // the exit plays Glow inverted
    world.Step(1);
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_FALSE(sleeper.activeSelf());

    auto& events = world.Find<EffectEvents>("Critter");
    events.PlayEvent("Pop", false);
    // Both objects hang on the name Pop. Had the earlier event been kept beside the later one,
    // PopA would be on as well.
    EXPECT_FALSE(Any(world, "PopA")->activeSelf()) << "the earlier event of the same name is replaced";
    EXPECT_TRUE(Any(world, "PopB")->activeSelf());
    events.PlayEvent("Nothing", false);
    EXPECT_TRUE(world.log().ContainsSubstring("Couldn't find event Nothing in this EffectEvents"));
    EXPECT_TRUE(world.log().ContainsSubstring("EffectEvents requires an animator!"));
}

TEST(EffectEventsTest, ACustomExitOnAMachineWithoutAChomperBrainIsReportedOnceAndDoesNothing) {
    TestWorld world("fixtures/creatures/effects.json");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& machine = world.Find<StateMachine>("Critter");
    // The custom exit is taken twice, so a report made on each exit would be counted as 2 below.
    for (int i = 0; i < 2; ++i) {
        machine.Play("Custom");
        world.Step(1);
        machine.Play("Calm");
        world.Step(1);
    }
    int reports = 0;
    for (const LogEntry& e : world.log().entries())
        if (e.text.find("Use_customEvent needs a ChomperBehavior") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(world.Object("Critter/Glow").activeSelf()) << "the exit events are not played instead";
}

TEST(ParticleSystemControllerTest, AOneShotEffectGoesAtTheFirstCheckAfterItsParticlesDie) {
    TestWorld world("fixtures/creatures/effects.json");
    ASSERT_TRUE(world.loaded());
    // Particles live 1.2 s; checks every 0.5 s: the third check, at 1.5 s, finds none.
    world.Step(87);  // 1.45 s
    // The checks at 0.5 s and 1.0 s still found living particles, so both effects must have
    // survived them.
    EXPECT_NE(Any(world, "Puff"), nullptr);
    EXPECT_TRUE(Any(world, "Reusable")->activeSelf());
    // 87 + 6 = 93 steps, or 1.55 s, which is just past the third check.
    world.Step(6);  // 1.55 s
    EXPECT_EQ(Any(world, "Puff"), nullptr) << "destroyed";
    ASSERT_NE(Any(world, "Reusable"), nullptr);
    EXPECT_FALSE(Any(world, "Reusable")->activeSelf()) << "only deactivated";
}

TEST(ReplaceWithRagdollTest, TheRootAndEquallyNamedNodesTakeTheModelsPose) {
    TestWorld world("fixtures/creatures/effects.json");
    ASSERT_TRUE(world.loaded());
    Transform& model = world.Object("Model").transform();
    Transform& ragdoll = world.Object("Ragdoll").transform();
    // Read before the copy, since the last check compares against the untouched value.
    const Vec3 tuft = world.Object("Ragdoll/Tuft").transform().localPosition();
    ReplaceWithRagdoll::CopyPose(ragdoll, model);
    // The empty suffix stands for the root itself, whose name differs between the two trees
    // (Ragdoll and Model).
    for (const char* node : {"", "/Spine", "/Spine/Head"}) {
        Transform& r = world.Object(std::string("Ragdoll") + node).transform();
        Transform& m = world.Object(std::string("Model") + node).transform();
        EXPECT_LT(glm::length(r.position() - m.position()), 1e-4f) << node;
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped.
        EXPECT_GT(std::abs(glm::dot(r.rotation(), m.rotation())), 0.9999f) << node;
    }
    EXPECT_EQ(world.Object("Ragdoll/Tuft").transform().localPosition(), tuft) << "no model node of that name: it keeps its own pose";
}

TEST(FootStepEffectTest, DustOnlyOnGroundPaintedBelowHalfAlpha) {
    TestWorld world("fixtures/creatures/effects.json");
    ASSERT_TRUE(world.loaded());
    SceneObject& walker = world.Object("Walker");
    auto& dust = world.Find<ParticleEffect>("Walker/Dust");
    struct Case {
        const char* where;
        Vec3 at;
        bool dusty;
    };
    // The rows run in order in one world and depend on it: the box row expects whatever emission
    // the row before left. Placed straight after the 0.5 row it would have to expect false.
    const Case cases[] = {
        {"nearest corner alpha 0.3", Vec3(-1.5f, 0, -1.5f), true},
        {"nearest corner alpha 0.5", Vec3(1.5f, 0, 1.5f), false},
        {"back on 0.3", Vec3(-1.5f, 0, 1.8f), true},
        {"onto a box: the emission stays as it was", Vec3(10, 0, 0), true},
    };
    for (const Case& c : cases) {
        walker.transform().SetPosition(c.at);
        world.Step(1);
        EXPECT_EQ(dust.emissionEnabled, c.dusty) << c.where;
    }
}

}  // namespace
}  // namespace hw
