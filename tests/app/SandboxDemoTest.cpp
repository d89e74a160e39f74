#include <gtest/gtest.h>

#include <string>

#include "app/SandboxRun.h"

namespace {

using hw::test::RunSandbox;
using hw::test::SandboxRun;

// The autoplay tour of the Sandbox stays on solid ground lap after lap: it never walks into the pit
// or off an edge, and when it pushes the crate over the edge it stops in time. A death keeps the hero
// respawning for more than 150 frames, so runs ending every 150 frames see any death there is.
TEST(SandboxDemo, TheAutoplayTourNeverDies) {
    constexpr int kEvery = 150;
    constexpr int kFrames = 1500;  // two laps
    std::string log;
    for (int frames = kEvery; frames <= kFrames; frames += kEvery) {
        const SandboxRun run = RunSandbox("", frames, "--autoplay");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(run.Hero("PlayerController")["m_Respawning"].get<bool>()) << "dead at frame " << frames;
        EXPECT_GT(run.Position("Main_Player", 1), -0.5f) << "below the ground at frame " << frames;
        if (frames == kFrames) log = run.output;
    }
    for (const char* step : {"Demo: walk to Checkpoint_Far", "Demo: push Dragable",
                             "Demo: strike TrainingTarget", "Demo: walk to Checkpoint_Spawn"})
        EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << log;
    EXPECT_EQ(log.find("Demo: the hero fell"), std::string::npos) << log;
}

}  // namespace
