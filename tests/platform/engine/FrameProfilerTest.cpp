#include <gtest/gtest.h>

#include <chrono>

#include "TestWorld.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/FrameProfiler.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {
namespace {

/// Spends a known time in each physics step's simulation stage.
struct Burner final : EngineSystem {
    static constexpr double kSeconds = 0.0005;
    void OnStepSimulate() override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

// A falling body and a system burning half a millisecond per step, at two steps per frame: every
// stage is non-negative and together they fit in the frame; the burner's time is its own and its
// stage's; nothing is added while detached.
TEST(FrameProfiler, StagesAddUpWithinTheFrameAndTimeGoesToItsSystem) {
    TestWorld world(R"({"format": 1, "objects": [
      {"name": "Floor", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Box", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})");
    ASSERT_TRUE(world.loaded());
    Engine& engine = world.engine();
    const Burner& burner = engine.GetSystem<Burner>();
    world.Step(2);

    FrameProfiler profiler;
    engine.SetProfiler(&profiler);
    constexpr int kFrames = 10;
    world.Step(kFrames, 1.0f / 30.0f);
    engine.SetProfiler(nullptr);
    world.Step(5, 1.0f / 30.0f);

    EXPECT_EQ(profiler.frames(), kFrames);
    EXPECT_EQ(profiler.physicsSteps(), 2 * kFrames);
    double staged = 0;
    for (std::size_t s = 0; s < FrameProfiler::kStageCount; ++s) {
        const auto stage = static_cast<FrameStage>(s);
        EXPECT_GE(profiler.stageSeconds(stage), 0.0) << FrameProfiler::StageName(stage);
        staged += profiler.stageSeconds(stage);
    }
    EXPECT_LE(staged, profiler.frameSeconds());
    const double burnt = 2 * kFrames * Burner::kSeconds;
    EXPECT_GE(profiler.systemSeconds(&burner), burnt);
    EXPECT_GE(profiler.stageSeconds(FrameStage::StepSimulate), profiler.systemSeconds(&burner));
    EXPECT_LT(profiler.stageSeconds(FrameStage::StepAnimate), profiler.systemSeconds(&burner))
        << "the burner's time lands in its own stage only";
    EXPECT_GT(profiler.systemSeconds(engine.FindSystem<PhysicsWorld>()), 0.0);
    EXPECT_EQ(profiler.systemSeconds(nullptr), 0.0);
}

}  // namespace
}  // namespace hw
