/*
 * Checks when a scene change takes effect and what survives it. A background load is parsed on a
 * worker thread while the test steps frames, and the swap waits for allowSceneActivation. A direct
 * load is queued and swaps at the end of the frame, discarding a held load. A refused scene leaves
 * the current one in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../engine/Probe.h"
#include "platform/scene/ProjectSettings.h"

namespace hw::test {
namespace {

/// Steps frames until `done` holds (the worker thread parses in the background); false on timeout.
template <class F>
bool StepUntil(TestWorld& world, F done) {
    // The sleep gives the worker real time to parse, as frames alone could run out first. 500
    // rounds of at least 2 ms allow a second or more before giving up.
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        world.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Looks once more, since the last step may have finished the work.
    return done();
}

TEST(SceneLoader, HeldBackgroundLoadReportsNinetyPercentUntilActivated) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [{"name": "Old", "components": [{"type": "Probe", "label": "old"}]}]})");
    auto op = world.engine().GetSystem<SceneLoader>().LoadSceneAsync("Sandbox");
    ASSERT_NE(op, nullptr);
    // Set before the first step, so the load cannot activate by itself.
    op->allowSceneActivation = false;
    ASSERT_TRUE(StepUntil(world, [&] { return op->progress() >= 0.9f; }));
    // Further frames must neither raise the progress past 0.9 nor swap the scene.
    world.Step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(world.FindObject("Old"), nullptr) << "held: the old scene stays";
    EXPECT_EQ(world.engine().GetSystem<SceneLoader>().LoadSceneAsync("Sandbox"), op) << "a request for the same scene merges";
    op->allowSceneActivation = true;
    world.Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.FindObject("Old"), nullptr);
    EXPECT_EQ(CountOf("old:OnDestroy"), 1);
    EXPECT_EQ(world.engine().activeScene()->name(), "Sandbox");
    EXPECT_EQ(world.engine().activeScene()->buildIndex(), world.engine().GetSystem<ProjectSettings>().IndexOf("Sandbox"));
}

TEST(SceneLoader, DirectLoadIsNotBlockedByAHeldLoadAndSurvivorsMoveAcross) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Keeper", "components": [{"type": "Probe", "label": "keep"}]},
        {"name": "Old"}]})");
    world.Object("Keeper").SurviveSceneChanges();
    auto held = world.engine().GetSystem<SceneLoader>().LoadSceneAsync("Sandbox");
    held->allowSceneActivation = false;
    // True means that the request was accepted, not that the scene has changed.
    ASSERT_TRUE(world.engine().GetSystem<SceneLoader>().LoadScene("Sandbox"));
    EXPECT_NE(world.FindObject("Old"), nullptr) << "a direct load happens at the end of the frame";
    world.Step(1);
    EXPECT_EQ(world.FindObject("Old"), nullptr);
    EXPECT_TRUE(held->discarded());
    // A discarded load never reports done, so code waiting on isDone() alone would wait forever;
    // it has to look at discarded() as well.
    EXPECT_FALSE(held->isDone());
    ASSERT_NE(world.FindObject("Keeper"), nullptr);
    EXPECT_EQ(CountOf("keep:OnDestroy"), 0);
    // An unknown name is refused at the call, without waiting for the end of the frame.
    EXPECT_FALSE(world.engine().GetSystem<SceneLoader>().LoadScene("NoSuchScene"));
    EXPECT_TRUE(world.log().Contains("Scene 'NoSuchScene' is not in the build list (content/project.json)"));
}

TEST(SceneLoader, BrokenSceneLeavesTheCurrentOneRunning) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [{"name": "Current"}]})");
    EXPECT_FALSE(world.Load(R"({"format": 1, "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})"));
    EXPECT_NE(world.FindObject("Current"), nullptr);
    // Nothing is checked after this step: it shows that the remaining scene can still run a frame.
    world.Step(1);
}

}  // namespace
}  // namespace hw::test
