/*
 * Drives the hero with scripted stick and button input and checks how it runs, jumps, turns,
 * idles, sounds and pushes. A stick position or a pressed button stays in force until it is
 * changed, and each Step advances one frame of 1/60 s, so the expected numbers follow from speeds
 * and accelerations multiplied by frame counts. Tests with several cases build a new HeroWorld for
 * each, which keeps speed, position and animator state from leaking into the next. A change of the
 * stick shows in the speed one step late, which is why some counts are one higher than the time
 * they stand for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PlayerControllerTestKit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

using test::HeroWorld;

// Heading in degrees, 0 along +z and 90 along +x.
float Yaw(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

// Drops the height so that small vertical corrections do not count as running speed.
Vec3 Horizontal(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Compares the speed the hero reports with the distance its body really covers, since the two
// could drift apart when root motion does the moving.
TEST(PlayerControllerLocomotion, RootMotionRunsAtTheForwardSpeedAndAFullDiagonalIsNoFaster) {
    struct Case {
        const char* name;
        Vec2 stick;
        float speed;
    };
    // The diagonal (1, -1) is 1.41 long; without a limit on its length it would ask for 11.3
    // instead of 8.
    const Case cases[] = {
        {"full stick", {1.0f, 0.0f}, 8.0f},
        {"full diagonal, longer than 1", {1.0f, -1.0f}, 8.0f},
        {"half stick", {0.5f, 0.0f}, 4.0f},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        w.Stick(c.stick.x, c.stick.y);
        w.Step(60);  // up to speed (20 per second) and turned
        EXPECT_FLOAT_EQ(w.hero().desiredForwardSpeed(), c.speed) << c.name;
        EXPECT_FLOAT_EQ(w.hero().forwardSpeed(), c.speed) << c.name;
        const Vec3 before = w.body().position();
        w.Step(30);
        // 30 frames are half a second, so the distance doubled is the speed per second.
        const float metresPerSecond = Magnitude(Horizontal(w.body().position() - before)) * 2.0f;
        EXPECT_NEAR(metresPerSecond, c.speed, 0.02f) << c.name;
        EXPECT_TRUE(w.hero().m_IsGrounded) << c.name;
        EXPECT_TRUE(w.InState("Locomotion")) << c.name;
    }
}

TEST(PlayerControllerLocomotion, SpeedRisesAtTwentyAndFallsAtTwentyFivePerSecond) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.Stick(1.0f, 0.0f);
    // The first of the 13 steps doesn't see the stick yet; the other 12 last 0.2 s, and 0.2 × 20 =
    // 4.
    w.Step(13);  // 0.2 s of steps that see the stick
    EXPECT_NEAR(w.hero().forwardSpeed(), 4.0f, 1e-3f);
    w.Step(30);
    w.Stick(0.0f, 0.0f);
    // From the full 8, again 12 effective steps: 8 - 0.2 × 25 = 3.
    w.Step(13);
    EXPECT_NEAR(w.hero().forwardSpeed(), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.animator().GetFloat("ForwardSpeed"), w.hero().forwardSpeed());
}

TEST(PlayerControllerLocomotion, JumpHeightDependsOnHoldingTheButton) {
    struct Case {
        const char* name;
        int holdFrames;
        float apex;  // jumpSpeed² / (2 gravity) held; with the abort deceleration 10² / (2 × 30) released
    };
    // Held: 10² / (2 × 20) = 2.5. Released at once: 100 / 60 = 1.67, as the rise is braked at 30
    // instead of 20. Released after 15 frames: 1.83 + 28.4 / 60 = 2.30.
    const Case cases[] = {
        {"held to the top", 60, 2.5f},
        {"released at once", 1, 100.0f / 60.0f},
        {"released at 5.3 m/s, 1.83 up", 15, 1.83f + 5.33f * 5.33f / 60.0f},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        // Heights are measured from where the body rests, which need not be exactly 0.
        const float ground = w.body().position().y;
        w.controls().Press("Jump");
        float apex = 0.0f;
        for (int frame = 0; frame < 90; ++frame) {
            // Released before the frame is stepped. The 60 frame case lets go well after the top,
            // which a held jump reaches in half a second, so it gets the full height.
            if (frame == c.holdFrames) w.controls().Release("Jump");
            w.Step(1);
            apex = std::max(apex, w.body().position().y - ground);
        }
        EXPECT_NEAR(apex, c.apex, 0.12f) << c.name;
        EXPECT_TRUE(w.hero().m_IsGrounded) << c.name << ": landed again";
    }
}

TEST(PlayerControllerLocomotion, HoldingJumpDoesNotBounceAndAComboForbidsJumping) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.controls().Press("Jump");
    int takeOffs = 0;
    bool wasGrounded = true;
    for (int frame = 0; frame < 180; ++frame) {
        w.Step(1);
        // Counts changes from grounded to airborne. Three seconds would fit about three flights of
        // one second each if holding the button jumped again.
        if (wasGrounded && !w.hero().m_IsGrounded) ++takeOffs;
        wasGrounded = w.hero().m_IsGrounded;
    }
    EXPECT_EQ(takeOffs, 1);
    // Let go first, so that the tap during the combo is a new press and not the old one still
    // held.
    w.controls().Release("Jump");
    w.Step(2);

    w.hero().SetCanAttack(true);
    w.Tap("Fire1");
    w.Step(3);
    ASSERT_TRUE(w.hero().inCombo());
    w.Tap("Jump");
    w.Step(2);
    EXPECT_TRUE(w.hero().m_IsGrounded);
    // A grounded hero keeps a small downward speed; a jump that had started would show a positive
    // one.
    EXPECT_LT(w.hero().verticalSpeed(), 0.0f);
}

TEST(PlayerControllerLocomotion, OneAirJumpPerFlightWhateverTheFallSpeed) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    ParticleEffect& burst = w.world->Find<ParticleEffect>("Main_Player/JumpParticles");
    w.Tap("Jump");
    // Waits until the hero falls faster than 3, so that the air jump has to overcome a downward
    // speed.
    w.StepUntil([&] { return w.hero().verticalSpeed() < -3.0f; }, 120);  // falling back down
    ASSERT_FALSE(w.hero().m_IsGrounded);
    EXPECT_FALSE(burst.isPlaying());

    w.Tap("Jump");  // the air jump, applied by the next step
    EXPECT_TRUE(w.input().m_Double_Jump);
    w.Step(1);
    // The air jump replaces the vertical speed instead of adding to it; adding would leave less
    // than 7 here.
    EXPECT_FLOAT_EQ(w.hero().verticalSpeed(), 10.0f);
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_TRUE(w.world->Find<StateMachine>("Main_Player/Wings").GetBool("Activate_Wings"));

    w.Step(10);
    const float before = w.hero().verticalSpeed();
    w.Tap("Jump");  // a second one in the same flight does nothing
    w.Step(1);
    // Gravity alone is at work: a second air jump would have put the speed back to 10.
    EXPECT_LT(w.hero().verticalSpeed(), before);
    EXPECT_EQ(w.input().Jump_Count, 1);

    w.StepUntil([&] { return w.hero().m_IsGrounded; }, 240);
    ASSERT_TRUE(w.hero().m_IsGrounded);
    w.Step(2);
    EXPECT_FALSE(w.world->Find<StateMachine>("Main_Player/Wings").GetBool("Activate_Wings"));
    w.Tap("Jump");
    // Gives the hero time to leave the ground, so that the next tap is an air jump.
    w.Step(5);
    w.Tap("Jump");  // landing re-armed it
    w.Step(1);
    EXPECT_FLOAT_EQ(w.hero().verticalSpeed(), 10.0f);
}

TEST(PlayerControllerLocomotion, SteersRelativeToTheCameraYaw) {
    struct Case {
        const char* name;
        bool camera;
        Vec2 stick;
        float yaw;  // the hero's final facing, degrees
    };
    // With the camera looking along +x, its right is -z. Pulling back then means -x, a heading of
    // -90.
    const Case cases[] = {
        {"no camera: world axes", false, {1.0f, 0.0f}, 90.0f},
        {"camera turned right: forward is +x", true, {0.0f, 1.0f}, 90.0f},
        {"camera turned right: right is -z", true, {1.0f, 0.0f}, 180.0f},
        {"straight back faces the camera's back, not a half turn either way", true, {0.0f, -1.0f}, -90.0f},
    };
    for (const Case& c : cases) {
        std::string scene = "fixtures/hero/playground.json";
        HeroWorld w(c.camera ? "fixtures/hero/camera_right.json" : scene);
        ASSERT_TRUE(w.loaded()) << c.name;
        w.Stick(c.stick.x, c.stick.y);
        w.Step(40);
        // Taken as an angle difference, since a heading of 180 may also be read as -180.
        EXPECT_NEAR(DeltaAngle(Yaw(w.body()), c.yaw), 0.0f, 0.5f) << c.name;
        EXPECT_NEAR(w.hero().angleDiff(), 0.0f, 0.5f) << c.name;
    }
}

TEST(PlayerControllerLocomotion, TurnsAtMostTheTurnSpeedAndKeepsTurningDuringACombo) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.Stick(1.0f, 0.0f);  // a quarter turn to the right from standing
    w.Step(2);
    // The first step already runs at 1/3 m/s of the 8 wanted: 1/24 of the way from 1200 to 400 deg/s.
    EXPECT_NEAR(Yaw(w.body()), (1200.0f - 800.0f / 24.0f) / 60.0f, 0.01f);
    // Still the full quarter turn although the body has already turned by about 19 degrees: the
    // parameter holds the angle measured before this step's turn.
    EXPECT_NEAR(w.animator().GetFloat("AngleDeltaRad"), 90.0f * kDeg2Rad, 1e-3f);
    // Brings the hero to a stop before the combo, so that the turn measured afterwards comes from
    // the new stick position.
    w.Stick(0.0f, 0.0f);
    w.Step(30);

    w.hero().SetCanAttack(true);
    w.Tap("Fire1");
    w.Step(2);
    ASSERT_TRUE(w.hero().inCombo());
    const float before = Yaw(w.body());
    w.Stick(-1.0f, 0.0f);
    w.Step(3);
    EXPECT_LT(Yaw(w.body()), before - 20.0f) << "turning left while swinging";
}

TEST(PlayerControllerLocomotion, WalksUpRampsAndStepsButNotWalls) {
    struct Case {
        const char* name;
        Vec3 start;
        float minHeight;  // reached walking forward (+z) for 2.5 s or up to z = -6.5
        float maxZ;
    };
    // A limit of -1.0 for the height or 100.0 for z switches that check off for the case. At 4 m/s
    // the 6.5 units from z = -13 to -6.5 take about 1.6 s, so within the 2.5 s a hero that stops
    // short was blocked.
    const Case cases[] = {
        {"up the 20 degree ramp to its top", {-10.0f, 0.0f, -16.0f}, 2.2f, 100.0f},
        {"onto a 0.2 step", {10.0f, 0.0f, -13.0f}, 0.19f, 100.0f},
        {"blocked by a 0.6 wall", {5.0f, 0.0f, -13.0f}, -1.0f, -10.7f},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded()) << c.name;
        w.body().SetPosition(c.start);
        w.Step(2);
        w.Stick(0.0f, 0.5f);  // 4 m/s
        float height = -10.0f;
        for (int frame = 0; frame < 150 && w.body().position().z < -6.5f; ++frame) {
            w.Step(1);
            // Keeps the greatest height, because the hero may have come down again by the end.
            height = std::max(height, w.body().position().y);
        }
        EXPECT_GE(height, c.minHeight) << c.name;
        EXPECT_LE(w.body().position().z, c.maxZ) << c.name;
        EXPECT_TRUE(w.hero().m_IsGrounded) << c.name;
    }
}

TEST(PlayerControllerLocomotion, StandingStillFiresTheIdleTriggerEveryTimeout) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    int entries = 0, firstEntry = 0;
    bool wasIdle = false;
    for (int frame = 1; frame <= 660; ++frame) {  // 11 s
        w.Step(1);
        // The state counts from the start of the blend into it, so the entry frame marks when the
        // trigger fired: 300 frames, 5 s. The second entry has to fit into the 11 s as well.
        const bool idle =
            w.InState("IdleVariation") || w.animator().GetNextStateInfo(0).IsName("IdleVariation");
        // The increment sits behind the edge test, so it runs once per entry and not in each idle
        // frame.
        if (idle && !wasIdle && ++entries == 1) firstEntry = frame;
        wasIdle = idle;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_NEAR(firstEntry, 300, 2);
    EXPECT_FALSE(w.animator().GetBool("InputDetected"));

    w.Stick(0.0f, 1.0f);
    w.Step(2);
    EXPECT_EQ(w.hero().idleTimer(), 0.0f);
    EXPECT_TRUE(w.animator().GetBool("InputDetected"));
}

TEST(PlayerControllerLocomotion, AnAttackPressWithoutCanAttackNeverStartsACombo) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.Tap("Fire1");
    w.Step(10);
    EXPECT_TRUE(w.InState("Locomotion"));
    EXPECT_FALSE(w.hero().inCombo());
    // A trigger left set could start the swing later, at a moment when no button was pressed.
    EXPECT_FALSE(w.animator().GetBool("MeleeAttack"));
}

// The override is tied to the ground's material and holds two banks, walking at index 0 and
// running at index 1. The clip that was picked therefore shows that both surface and pace were
// recognised.
TEST(PlayerControllerLocomotion, FootstepsSoundOncePerFootFallFromTheBankForTheSpeedAndSurface) {
    struct Case {
        const char* name;
        float stick;
        const char* bank;
        int steps;  // in 2 s at that pace
    };
    const Case cases[] = {
        {"standing", 0.0f, "", 0},
        {"walking", 0.3f, "walk", 4},
        {"running", 1.0f, "run", 6},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        // Half a second of getting up to speed and two seconds of counting at 8 m/s need up to 20
        // units of free ground.
        w.body().SetPosition(Vec3(-13.0f, 0.0f, 0.0f));  // room to run 20 m along +x
        RandomAudioPlayer& footsteps = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/Footsteps");
        const std::shared_ptr<Material> ground = w.world->Find<Renderer>("Ground").sharedMaterial();
        MaterialAudioOverride grass;
        grass.materials = {ground};
        grass.banks.resize(2);
        grass.banks[0].clips = {AudioClip::Create("walk", 441, 1, 44100)};
        grass.banks[1].clips = {AudioClip::Create("run", 441, 1, 44100)};
        footsteps.overrides = {grass};

        w.Stick(c.stick, 0.0f);
        w.Step(30);  // up to speed
        int steps = 0;
        for (int frame = 0; frame < 120; ++frame) {
            w.Step(1);
            steps += footsteps.playing;  // set for the one step in which a footstep starts
        }
        EXPECT_NEAR(steps, c.steps, 1) << c.name;
        // Standing still must leave the player without a clip, hence the empty name.
        EXPECT_EQ(footsteps.clip() ? footsteps.clip()->name() : std::string(), c.bank) << c.name;
        EXPECT_EQ(w.hero().walkingSurface(), ground) << c.name;
    }
}

TEST(PlayerControllerLocomotion, LandingAndJumpingPlayTheirSounds) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    RandomAudioPlayer& jump = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/EmoteJump");
    RandomAudioPlayer& landing = w.world->Find<RandomAudioPlayer>("Main_Player/Audio/Landing");
    HeroWorld::GiveClip(jump, "hup");
    HeroWorld::GiveClip(landing, "thud");
    w.Tap("Jump");
    w.Step(1);
    EXPECT_EQ(jump.clip() ? jump.clip()->name() : "", "hup");
    // A player has no clip until it first plays, so the hero's start on the ground must not have
    // counted as a landing.
    EXPECT_FALSE(landing.clip());
    w.StepUntil([&] { return w.hero().m_IsGrounded; }, 120);
    w.Step(1);
    EXPECT_EQ(landing.clip() ? landing.clip()->name() : "", "thud");
}

TEST(PlayerControllerLocomotion, PushesADragableCrateFacedHeadOnWhileAttackIsHeld) {
    struct Case {
        const char* name;
        float yaw;
        bool holdFire;
        bool pushed;
    };
    // The cosine is between the hero's facing and the direction the touched face points: head on
    // it is -1, at 30 degrees -0.87. Contact and the held button are both needed, as the second
    // case shows with contact alone.
    const Case cases[] = {
        {"head on, holding attack", 0.0f, true, true},
        {"head on, not holding", 0.0f, false, false},
        {"30 degrees off: cosine -0.87, not below -0.9", 30.0f, true, false},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        w.body().SetPosition(Vec3(-5.0f, 0.0f, -6.3f));
        w.Face(c.yaw);
        w.Step(5);
        EXPECT_EQ(w.input().Front_Check, c.yaw == 0.0f) << c.name;
        if (c.holdFire) w.controls().Press("Fire1");
        w.Step(30);
        // The crate starts at z = -5, so adding 5 gives the distance it was pushed. The stick is
        // not touched in this test.
        const float moved = w.world->Object("Crate").transform().position().z + 5.0f;
        if (c.pushed) {
            EXPECT_GT(moved, 0.3f) << c.name;
            EXPECT_EQ(w.input().Dragging_Object.get(), &w.world->Object("Crate")) << c.name;
        } else {
            EXPECT_LT(moved, 0.01f) << c.name;
        }
    }
}

TEST(PlayerControllerLocomotion, BlockInputStatesGateTheHerosInput) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    w.Stick(0.0f, 1.0f);
    w.Step(5);
    EXPECT_FALSE(w.input().playerControllerInputBlocked);
    // Sets the trigger directly, so no damage is involved and the block can be traced to the
    // animator state alone.
    w.animator().SetTrigger("Hurt");
    w.Step(2);
    EXPECT_TRUE(w.input().playerControllerInputBlocked) << "heading into Hurt";
    // The stick is still held forward; the block has to hide it from the hero.
    EXPECT_EQ(w.input().MoveInput(), Vec2(0.0f));
    // Waits for the blend to finish too, because input is already blocked while a blend leads into
    // or out of such a state.
    w.StepUntil([&] { return w.InState("Locomotion") && !w.animator().IsInTransition(0); }, 120);
    w.Step(1);
    EXPECT_FALSE(w.input().playerControllerInputBlocked);
}

TEST(PlayerControllerLocomotion, DumpsItsStateAndLeavesTheReceiverWhenDeactivated) {
    HeroWorld w;
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(PlayerController::instance().get(), &w.hero());
    const Json dump = DumpState(w.world->engine());
    EXPECT_NE(dump.dump().find("\"m_CurrentCheckpoint\":\"SpawnCheckpoint\""), std::string::npos);

    Renderer& body = w.world->Find<Renderer>("Main_Player/Body");
    // Hidden by hand first, so that a visible body afterwards shows that deactivating the hero
    // switches the renderer back on.
    body.SetEnabled(false);
    w.hero().SetEnabled(false);
    EXPECT_TRUE(body.enabled());
    EXPECT_TRUE(w.receiver().messageReceivers.empty());
    w.hero().SetEnabled(true);
    // Exactly one entry again: deactivation removed the hero from the list, so activation doesn't
    // add it twice.
    ASSERT_EQ(w.receiver().messageReceivers.size(), 1u);
    EXPECT_TRUE(w.receiver().invulnerable) << "activation protects the hero";
}

}  // namespace
}  // namespace hw
