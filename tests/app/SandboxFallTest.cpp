#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/SandboxRun.h"

namespace {

using hw::test::RunSandbox;
using hw::test::SandboxRun;

// The Sandbox's solid ground spans x −12…12 and z −10…30 around its pit; below all of it lies a
// death volume. Off any edge the hero dies and comes back at the last checkpoint (the spawn's).
TEST(SandboxFall, WalkingOffAnEdgeRespawnsTheHeroAtTheLastCheckpoint) {
    struct Case {
        const char* script;
        int falling;  // a frame at which the hero is below the level, dead
    };
    const Case cases[] = {{"walk_off_back", 320}, {"walk_off_corner", 320}};
    for (const Case& c : cases) {
        const SandboxRun falling = RunSandbox(c.script, c.falling);
        ASSERT_EQ(falling.status, 0) << c.script << "\n" << falling.output;
        EXPECT_TRUE(falling.Hero("PlayerController")["m_Respawning"].get<bool>()) << c.script;
        EXPECT_LT(falling.Position("Main_Player", 1), -10.0f) << c.script << ": below the level";

        const SandboxRun back = RunSandbox(c.script, 700);
        ASSERT_EQ(back.status, 0) << c.script << "\n" << back.output;
        EXPECT_FALSE(back.Hero("PlayerController")["m_Respawning"].get<bool>()) << c.script;
        EXPECT_EQ(back.Hero("PlayerController")["m_CurrentCheckpoint"], "Checkpoint_Spawn") << c.script;
        for (int axis : {0, 1, 2})
            EXPECT_NEAR(back.Position("Main_Player", axis), 0.0f, 0.05f) << c.script << " axis " << axis;
        EXPECT_EQ(back.Hero("DamageReceiver")["currentHitPoints"], 5) << c.script;
        EXPECT_EQ(back.output.find("There is no Checkpoint set"), std::string::npos) << back.output;
    }
}

TEST(SandboxFall, ACratePushedOffTheEdgeComesBackToItsStart) {
    const SandboxRun going = RunSandbox("push_crate_off", 400);
    ASSERT_EQ(going.status, 0) << going.output;
    EXPECT_LT(going.Position("Crate", 0), -12.0f) << "past the left edge";
    EXPECT_LT(going.Position("Crate", 1), 0.0f) << "falling";
    EXPECT_EQ(going.Fields("Crate", "PushableReset")["resets"], 0);

    const SandboxRun back = RunSandbox("push_crate_off", 1000);
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_EQ(back.Fields("Crate", "PushableReset")["resets"], 1);
    const float start[] = {-4.0f, 0.7f, 0.0f};
    for (int axis : {0, 1, 2}) {
        EXPECT_NEAR(back.Position("Crate", axis), start[axis], 0.02f) << "axis " << axis;
        const float angle = back.Object("Crate")["rotation"][axis].get<float>();
        EXPECT_NEAR(std::remainder(angle, 360.0f), 0.0f, 0.5f) << "upright again, axis " << axis;
        EXPECT_NEAR(back.Fields("Crate", "RigidBody")["velocity"][axis].get<float>(), 0.0f, 1e-3f);
    }
    // The hero followed it over the edge and was put back at the spawn; walking on (the stick is
    // held until frame 600) it runs into the returned crate.
    EXPECT_FALSE(back.Hero("PlayerController")["m_Respawning"].get<bool>());
    EXPECT_NEAR(back.Position("Main_Player", 0), -3.06f, 0.1f) << "stopped by the crate";
    EXPECT_GT(back.Position("Main_Player", 1), -0.1f);
}

}  // namespace
