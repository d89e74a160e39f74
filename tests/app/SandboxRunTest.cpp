/*
 * Plays recorded input scripts into the Sandbox scene and checks the hero, camera, crate and
 * target at chosen frames. RunSandbox starts a new process each time and dumps just the final
 * state, so watching several moments means running the same script again to different lengths.
 * This relies on the runs repeating exactly. A missing object or component comes back as null, and
 * reading a key from it throws, which fails the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SandboxRun.h"

namespace {

using hw::test::Json;
using hw::test::RunSandbox;
using hw::test::SandboxRun;

TEST(SandboxRun, TheSceneStartsCleanlyBehindItsOpeningFade) {
    // An empty script name leaves out --input, so nothing but the scene itself acts during these
    // 150 frames.
    const SandboxRun run = RunSandbox("", 150);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.dump.is_discarded()) << run.output;
    EXPECT_EQ(run.output.find(" failed"), std::string::npos) << run.output;

    EXPECT_EQ(run.Fields("ScreenFader", "FadeOverlay")["alpha"], 0.0) << "the opening fade has cleared";
    EXPECT_EQ(run.Fields("ScreenFader", "FadeOverlay")["blocksInput"], false);
    EXPECT_EQ(run.Fields("Main Camera", "CameraBrain")["activeCamera"], "FreeLookCamera");
    EXPECT_NEAR(run.Position("Crate", 1), 0.7f, 0.02f) << "the crate rests on the ground";
    EXPECT_EQ(run.Fields("TrainingTarget", "DamageReceiver")["currentHitPoints"], 1000);
    // This refers into run.dump rather than copying, so run has to outlive it.
    const Json& culling = run.Fields("Main Camera", "Camera")["layerCullDistances"];
    EXPECT_EQ(culling[11], 35.0) << "the camera manager's detail-layer distance";
}

TEST(SandboxRun, AMiddleButtonDragTurnsTheCameraAroundTheHero) {
    const SandboxRun run = RunSandbox("camera_drag", 200);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.dump.is_discarded()) << run.output;
    // Three frames of 30 degrees give 90, which is a view along +x. The camera, about 4.5 behind,
    // then has the smaller x of the two, and that is what the position check expects.
    const float heading = run.Fields("FreeLookCamera", "FreeLookCamera")["xAxis"]["value"].get<float>();
    EXPECT_NEAR(heading, 90.0f, 1.0f) << "three frames of 30 degrees; moves after the release do not turn it";
    EXPECT_NEAR(run.Position("Main Camera", 0), run.Position("Main_Player", 0) - 4.5f, 0.3f)
        << "the camera stands behind the hero as seen along +x";
}

// The hero stands on the ground at y 0.04 (the capsule's skin).
constexpr float kOnTheGround = 0.1f;

// Four lengths of one script follow a single flight: running at frame 169, the first jump at 185,
// the air jump at 210 and the landing by 320.
TEST(SandboxRun, TheHeroRunsJumpsAndAirJumpsOncePerFlight) {
    {
        const SandboxRun run = RunSandbox("run_and_jump", 169);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.Hero("PlayerController")["m_IsGrounded"].get<bool>()) << "running";
        EXPECT_FLOAT_EQ(run.Hero("PlayerController")["m_ForwardSpeed"].get<float>(), 8.0f) << "full stick";
        EXPECT_GT(run.Position("Main_Player", 2), 3.0f);
        EXPECT_LT(run.Position("Main_Player", 1), kOnTheGround);
    }
    {
        const SandboxRun run = RunSandbox("run_and_jump", 185);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(run.Hero("PlayerController")["m_IsGrounded"].get<bool>()) << "jumping";
        EXPECT_GT(run.Position("Main_Player", 1), 1.5f);
        // The jump from the ground leaves the count at 0; only the air jump raises it, so 0 here
        // and 1 at frame 210 tell the two apart.
        EXPECT_EQ(run.Hero("PlayerInput")["Jump_Count"], 0);
    }
    {
        const SandboxRun run = RunSandbox("run_and_jump", 210);
        ASSERT_EQ(run.status, 0) << run.output;
        // One held jump peaks at 2.5, so a height above 2.6 cannot be reached without the second
        // one.
        EXPECT_GT(run.Position("Main_Player", 1), 2.6f) << "above the apex of one held jump (2.5)";
        EXPECT_EQ(run.Hero("PlayerInput")["Jump_Count"], 1) << "the air jump";
    }
    {
        const SandboxRun run = RunSandbox("run_and_jump", 320);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.Hero("PlayerController")["m_IsGrounded"].get<bool>()) << "landed";
        EXPECT_LT(run.Position("Main_Player", 1), kOnTheGround);
        EXPECT_EQ(run.Hero("PlayerInput")["Jump_Count"], 0) << "re-armed by the landing";
        EXPECT_LT(run.Position("Main_Player", 2), 14.0f) << "short of the pit";
    }
}

// The jump tutorial is done, so the single jump press does not freeze time on its second page.
TEST(SandboxRun, TheOnScreenStickAndJumpButtonDriveTheHero) {
    // The preference is passed to all three runs, since each starts with an empty data folder and
    // would otherwise meet the tutorial again.
    const std::string tutorialDone = "--pref Jump_Tutorial=1";
    const SandboxRun running = RunSandbox("touch_controls", 159, tutorialDone);
    ASSERT_EQ(running.status, 0) << running.output;
    EXPECT_FLOAT_EQ(running.Hero("PlayerController")["m_ForwardSpeed"].get<float>(), 8.0f)
        << "the stick pushed fully up";
    const SandboxRun jumping = RunSandbox("touch_controls", 175, tutorialDone);
    EXPECT_GT(jumping.Position("Main_Player", 1), 1.0f) << "the Jump button";
    const SandboxRun stopped = RunSandbox("touch_controls", 260, tutorialDone);
    EXPECT_FLOAT_EQ(stopped.Hero("PlayerController")["m_ForwardSpeed"].get<float>(), 0.0f)
        << "the thumb lifted";
}

TEST(SandboxRun, HoldingAttackAgainstTheCratePushesIt) {
    // The crate starts at x -4 and the hero comes from the right, so pushing lowers x for both. Up
    // to frame 179 the hero only walks against it and stops about 0.94 short of its centre.
    const SandboxRun blocked = RunSandbox("push_crate", 179);
    ASSERT_EQ(blocked.status, 0) << blocked.output;
    EXPECT_NEAR(blocked.Position("Crate", 0), -4.0f, 0.05f) << "walking into it does not move it";
    EXPECT_NEAR(blocked.Position("Main_Player", 0), -3.06f, 0.1f) << "it stops the hero";
    EXPECT_TRUE(blocked.Hero("PlayerInput")["Front_Check"].get<bool>());

    const SandboxRun pushed = RunSandbox("push_crate", 300);
    ASSERT_EQ(pushed.status, 0) << pushed.output;
    // From -4 to below -7 is a push of more than 3 units. The height check next to it makes sure
    // the crate slid and was not lifted or tipped into the ground.
    EXPECT_LT(pushed.Position("Crate", 0), -7.0f);
    EXPECT_NEAR(pushed.Position("Crate", 1), 0.7f, 0.05f) << "slid along the ground";
    EXPECT_LT(pushed.Position("Main_Player", 0), -6.0f) << "the hero followed it";
}

TEST(SandboxRun, TheStaffStrikesTheTrainingTarget) {
    // This run shows the target untouched just before the blows, so the loss measured later
    // belongs to the staff.
    const SandboxRun before = RunSandbox("strike_target", 179);
    ASSERT_EQ(before.status, 0) << before.output;
    EXPECT_EQ(before.Fields("TrainingTarget", "DamageReceiver")["currentHitPoints"], 1000);
    EXPECT_FALSE(before.Object("Main_Player/Staff")["activeSelf"].get<bool>())
        << "the staff shows only in combos";

    const SandboxRun after = RunSandbox("strike_target", 320);
    ASSERT_EQ(after.status, 0) << after.output;
    // Together the two bounds accept a loss of 1 to 10 points. A swing that counted again on every
    // frame of contact would soon go below 990.
    const int hitPoints = after.Fields("TrainingTarget", "DamageReceiver")["currentHitPoints"].get<int>();
    EXPECT_LT(hitPoints, 1000) << "struck";
    EXPECT_GE(hitPoints, 990) << "one hit point per accepted hit";
    EXPECT_EQ(after.Hero("DamageReceiver")["currentHitPoints"], 5) << "the staff never hurts its owner";
}

TEST(SandboxRun, DyingInThePitRespawnsTheHeroAtTheLastCheckpoint) {
    const SandboxRun falling = RunSandbox("pit_respawn", 262);
    ASSERT_EQ(falling.status, 0) << falling.output;
    EXPECT_TRUE(falling.Hero("PlayerController")["m_Respawning"].get<bool>()) << "killed by the death volume";
    EXPECT_LT(falling.Position("Main_Player", 1), 0.0f) << "in the pit";
    // The far checkpoint is already current at the moment of death, so the return to z 10 below is
    // due to it and not to the respawn choosing a new one.
    EXPECT_EQ(falling.Hero("PlayerController")["m_CurrentCheckpoint"], "Checkpoint_Far");

    // The fade is caught on its way, so the bound is loose: an alpha above 0.2 proves that it has
    // begun without fixing its exact timing.
    const SandboxRun dark = RunSandbox("pit_respawn", 360);
    ASSERT_EQ(dark.status, 0) << dark.output;
    EXPECT_GT(dark.Fields("ScreenFader", "FadeOverlay")["alpha"].get<float>(), 0.2f) << "fading to black";

    // By now the whole sequence has to be over: control returned, hit points full and the overlay
    // clear. The hero must stand at x 0 and z 10 within 0.01, closer than walking there would be
    // likely to bring it.
    const SandboxRun back = RunSandbox("pit_respawn", 540);
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_FALSE(back.Hero("PlayerController")["m_Respawning"].get<bool>()) << "respawn finished";
    EXPECT_NEAR(back.Position("Main_Player", 0), 0.0f, 0.01f);
    EXPECT_LT(back.Position("Main_Player", 1), kOnTheGround);
    EXPECT_NEAR(back.Position("Main_Player", 2), 10.0f, 0.01f) << "at Checkpoint_Far";
    EXPECT_EQ(back.Hero("DamageReceiver")["currentHitPoints"], 5);
    EXPECT_EQ(back.Fields("ScreenFader", "FadeOverlay")["alpha"], 0.0) << "faded back in";
    EXPECT_EQ(back.output.find("There is no Checkpoint set"), std::string::npos) << back.output;
}

}  // namespace
