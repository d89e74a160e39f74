#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "PlayerControllerTestKit.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {

using test::HeroWorld;

/// The rise of a jump whose button is let go at once, in steps of 1/60 s with the defaults: the jump
/// step moves a whole step at jumpSpeed (10/60), then every step takes (gravity + abort) / 60 = 0.5
/// off the speed: 10/60 + (9.5 + 9 + … + 0.5)/60 = 1.75 (a little above the continuous 10² / 60).
constexpr float kTapRise = 1.75f;
/// A frame of 1/30 s spans two steps and the button is held through both, so the second step rises
/// without the abort deceleration: 1.80. No rate differs from another by more than that one step.
constexpr float kTapRiseAt30 = 1.803f;
/// Every phase of one rate rises the same to within this.
constexpr float kSameRise = 0.005f;

/// The hero world driven at a display rate of `fps` frames per second (the physics step stays 1/60 s).
struct FrameRate {
    HeroWorld& w;
    float frameTime;

    void Step(int frames = 1) { w.world->Step(frames, frameTime); }
    int FramesFor(float seconds) const { return static_cast<int>(seconds / frameTime + 0.5f); }
    /// `button` down for one rendered frame; whether any physics step ran in the frame after it.
    bool TapOneFrame(const char* button) {
        w.controls().Press(button);
        Step();
        w.controls().Release(button);
        const double before = w.world->engine().time().fixedTime;
        Step();
        return w.world->engine().time().fixedTime != before;
    }
    /// The highest the hero gets above `from` within `seconds`.
    float RiseWithin(float from, float seconds) {
        float apex = from;
        for (int frame = 0; frame < FramesFor(seconds); ++frame) {
            apex = std::max(apex, w.body().position().y);
            Step();
        }
        return std::max(apex, w.body().position().y) - from;
    }
};

struct Rate {
    int fps;
    float tapRise;
    /// Frames after which the pattern of frames with and without physics steps repeats.
    int phases() const { return fps / std::gcd(fps, 60); }
};
const Rate kRates[] = {{30, kTapRiseAt30}, {60, kTapRise}, {120, kTapRise}, {144, kTapRise}};

std::string Where(int fps, int phase) {
    return std::to_string(fps) + " fps, phase " + std::to_string(phase);
}

// A child's quick tap lasts one rendered frame. Whatever the display rate, and wherever that frame
// falls between physics steps, the hero must see it exactly once: one jump of the same height, one air
// jump, one swing. At 120 and 144 fps some frames run no physics step; at 30 fps one frame runs two.
TEST(PressAtAnyFrameRate, AOneFrameJumpAlwaysRisesTheSameHeight) {
    for (const Rate& rate : kRates) {
        bool sawFrameWithoutStep = false;
        for (int phase = 0; phase < rate.phases(); ++phase) {
            HeroWorld w;
            ASSERT_TRUE(w.loaded());
            FrameRate run{w, 1.0f / static_cast<float>(rate.fps)};
            run.Step(run.FramesFor(0.25f) + phase);
            ASSERT_TRUE(w.hero().m_IsGrounded) << Where(rate.fps, phase);
            const float ground = w.body().position().y;

            if (!run.TapOneFrame("Jump")) sawFrameWithoutStep = true;
            const float rise = run.RiseWithin(ground, 1.0f);
            EXPECT_NEAR(rise, rate.tapRise, kSameRise) << Where(rate.fps, phase);
            run.Step(run.FramesFor(0.5f));
            EXPECT_TRUE(w.hero().m_IsGrounded) << Where(rate.fps, phase) << ": landed again";
            EXPECT_EQ(w.input().Jump_Count, 0) << Where(rate.fps, phase);
        }
        // The table reaches the frames that used to drop the press.
        if (rate.fps > 60) {
            EXPECT_TRUE(sawFrameWithoutStep) << rate.fps << " fps";
        }
    }
}

TEST(PressAtAnyFrameRate, AOneFrameAirJumpHappensOnceAndRisesTheSameHeight) {
    for (const Rate& rate : kRates) {
        for (int phase = 0; phase < rate.phases(); ++phase) {
            HeroWorld w;
            ASSERT_TRUE(w.loaded());
            FrameRate run{w, 1.0f / static_cast<float>(rate.fps)};
            ParticleEffect& burst = w.world->Find<ParticleEffect>("Main_Player/JumpParticles");
            run.Step(run.FramesFor(0.25f));
            w.controls().Press("Jump");  // a held jump, so the air jump starts from a fall
            for (int frame = 0; frame < run.FramesFor(2.0f); ++frame) {
                run.Step();
                if (!w.hero().m_IsGrounded && w.hero().verticalSpeed() < -3.0f) break;
            }
            w.controls().Release("Jump");
            run.Step(1 + phase);
            ASSERT_FALSE(w.hero().m_IsGrounded) << Where(rate.fps, phase);
            ASSERT_LT(w.hero().verticalSpeed(), -3.0f) << Where(rate.fps, phase);

            // Height only changes in physics steps, and the first step after the frame that sampled the
            // tap applies the air jump, so the rise counts from that frame in every phase.
            w.controls().Press("Jump");
            run.Step();
            const float from = w.body().position().y;
            w.controls().Release("Jump");
            EXPECT_EQ(w.input().Jump_Count, 1) << Where(rate.fps, phase);
            const double sampledAt = w.world->engine().time().fixedTime;
            while (w.world->engine().time().fixedTime == sampledAt) run.Step();
            EXPECT_TRUE(burst.isPlaying()) << Where(rate.fps, phase);
            EXPECT_NEAR(run.RiseWithin(from, 1.0f), rate.tapRise, kSameRise) << Where(rate.fps, phase);
            EXPECT_FALSE(w.input().m_Double_Jump) << Where(rate.fps, phase) << ": used up";
        }
    }
}

// The tutorial freezes time with the hero in the air until the air jump; no physics step runs while
// frozen, so the press that ends the freeze reaches the hero only if it waits for the next step.
TEST(PressAtAnyFrameRate, TheAirJumpThatEndsTheTutorialFreezeLaunchesTheHero) {
    for (const Rate& rate : kRates) {
        for (int phase = 0; phase < rate.phases(); ++phase) {
            HeroWorld w;
            w.world->prefs().SetInt("Jump_Tutorial", 0);
            ASSERT_TRUE(w.world->Load("fixtures/hero/playground.json"));  // the tutorial is due
            FrameRate run{w, 1.0f / static_cast<float>(rate.fps)};
            run.Step(run.FramesFor(0.25f) + phase);
            ASSERT_TRUE(w.input().Show_Jump_Tutorial);

            run.TapOneFrame("Jump");
            for (int frame = 0; frame < run.FramesFor(0.5f) && Time::timeScale() > 0.0f; ++frame) run.Step();
            ASSERT_EQ(Time::timeScale(), 0.0f) << Where(rate.fps, phase) << ": frozen in the air";
            ASSERT_FALSE(w.hero().m_IsGrounded) << Where(rate.fps, phase);
            run.Step(run.FramesFor(0.5f));

            const float from = w.body().position().y;
            w.controls().Press("Jump");
            run.Step();
            w.controls().Release("Jump");
            EXPECT_EQ(Time::timeScale(), 1.0f) << Where(rate.fps, phase);
            EXPECT_NEAR(run.RiseWithin(from, 1.0f), rate.tapRise, kSameRise) << Where(rate.fps, phase);
            EXPECT_EQ(w.world->prefs().GetInt("Jump_Tutorial"), 1) << Where(rate.fps, phase);
        }
    }
}

TEST(PressAtAnyFrameRate, AOneFrameAttackAlwaysStartsTheSwing) {
    for (const Rate& rate : kRates) {
        for (int phase = 0; phase < rate.phases(); ++phase) {
            HeroWorld w;
            ASSERT_TRUE(w.loaded());
            FrameRate run{w, 1.0f / static_cast<float>(rate.fps)};
            w.hero().SetCanAttack(true);
            run.Step(run.FramesFor(0.25f) + phase);
            ASSERT_FALSE(w.hero().inCombo());

            run.TapOneFrame("Fire1");
            bool swung = w.hero().inCombo();
            for (int frame = 0; frame < run.FramesFor(0.2f) && !swung; ++frame) {
                run.Step();
                swung = w.hero().inCombo();
            }
            EXPECT_TRUE(swung) << Where(rate.fps, phase);
        }
    }
}

// With a physics step longer than the attack hold, frames can end the hold before any step has run:
// the press must still reach a step.
TEST(PressAtAnyFrameRate, AnAttackHoldShorterThanAPhysicsStepStillReachesAStep) {
    constexpr int kFps = 144;
    constexpr float kLongStep = 0.05f;
    const int phases = static_cast<int>(kLongStep * kFps) + 1;
    for (int phase = 0; phase < phases; ++phase) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        w.world->engine().time().fixedDeltaTime = kLongStep;
        FrameRate run{w, 1.0f / kFps};
        w.hero().SetCanAttack(true);
        run.Step(run.FramesFor(0.25f) + phase);

        run.TapOneFrame("Fire1");
        bool swung = w.hero().inCombo();
        for (int frame = 0; frame < run.FramesFor(0.3f) && !swung; ++frame) {
            run.Step();
            swung = w.hero().inCombo();
        }
        EXPECT_TRUE(swung) << "phase " << phase;
        EXPECT_FALSE(w.input().m_Attack) << "phase " << phase << ": the hold ended";
    }
}

// An air jump is used up by the step that applies it. Switching the controls off (the hub's gate, or
// a cutscene switching PlayerInput off) in the very frame of the air jump stops sampling, which must
// not leave the air jump pending for every later step.
TEST(PressAtAnyFrameRate, ControlsSwitchedOffInTheAirJumpFrameDoNotLaunchTheHero) {
    struct Case {
        const char* name;
        void (*switchOff)(PlayerInput&);
    };
    const Case cases[] = {
        {"the control gate", [](PlayerInput& in) { in.SetCanControl(false); }},
        {"PlayerInput switched off", [](PlayerInput& in) { in.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        HeroWorld w;
        ASSERT_TRUE(w.loaded());
        w.Tap("Jump");
        w.StepUntil([&] { return w.hero().verticalSpeed() < -3.0f; }, 120);
        ASSERT_FALSE(w.hero().m_IsGrounded) << c.name;

        const float from = w.body().position().y;
        w.controls().Press("Jump");
        w.Step(1);  // the air jump is sampled
        ASSERT_TRUE(w.input().m_Double_Jump) << c.name;
        c.switchOff(w.input());
        w.controls().Release("Jump");

        float apex = from;
        for (int frame = 0; frame < 180; ++frame) {
            w.Step(1);
            apex = std::max(apex, w.body().position().y);
        }
        EXPECT_NEAR(apex - from, 2.5f, 0.15f) << c.name << ": one air jump, held as last sampled";
        EXPECT_TRUE(w.hero().m_IsGrounded) << c.name << ": back on the ground";
        EXPECT_FALSE(w.input().m_Double_Jump) << c.name;
    }
}

}  // namespace
}  // namespace hw
