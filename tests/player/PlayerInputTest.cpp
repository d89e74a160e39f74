/*
 * Drives PlayerInput frame by frame through virtual controls and checks what it samples, what its
 * gates let out and how the jump tutorial stops and restarts time. Each test loads a scene into a
 * world of its own, sets sticks, buttons and ground contact, then steps, since the sampled fields
 * change when a frame runs. Tutorial progress is kept in the world's preferences, so it outlives a
 * scene reload but not a new world. Delays are counted in game time and written here as frame
 * counts, which is why a time scale of 0 holds them still.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerInputTestComponents.h"
#include "TestWorld.h"
#include "core/GameManager.h"
#include "platform/engine/Time.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using test::TestGroundReport;

constexpr float kFrame = 1.0f / 60.0f;
/// Frames of 1/60 s until the tutorial's second page is due after the first jump press (0.35 s).
constexpr int kSecondPageFrames = 21;

// The tests share one world here. Ground contact comes from TestGroundReport, so a test can put
// the hero in the air without any physics move.
class PlayerInputTest : public ::testing::Test {
protected:
    // Scenes name TestGroundReport by its type string, so it has to be registered before a scene
    // is loaded.
    void SetUp() override { test::RegisterPlayerTestTypes(); }

    /// The hero fixture; the input reads the tutorial preferences at creation, so they come first.
    void Load(bool tutorialDone, int activity = 0,
              const std::string& scene = "fixtures/hub/hero_input.json") {
        world.reset();  // engines nest: the old one must be gone before the next one starts
        world = std::make_unique<TestWorld>();
        if (tutorialDone) world->prefs().SetInt("Jump_Tutorial", 1);
        world->prefs().SetInt("Activity", activity);
        ASSERT_TRUE(world->Load(scene));
        world->Step(1);  // the hub's init pass
    }
    // Looked up anew on each call, because loading a scene replaces the component; a reference
    // taken before a load must not be used after it.
    PlayerInput& input() { return world->Find<PlayerInput>("Main_Player"); }
    TestGroundReport& ground() { return world->Find<TestGroundReport>("Main_Player"); }
    VirtualControls& controls() { return world->input().virtualControls(); }
    // Reads the object's own flag, not whether its parents are active too.
    bool active(const char* path) { return world->Object(path).activeSelf(); }

    /// One frame with `button` going down; it is up again from the frame after.
    void Tap(const char* button) {
        // The release follows the step, so the input sees the button up only in the next frame.
        // Two taps of one button therefore need a step between them, or the second is no new
        // press.
        controls().Press(button);
        world->Step(1);
        controls().Release(button);
    }

    // Owns the engine and the preferences. Loading again through this pointer keeps the
    // preferences, while the fixture's Load starts with fresh ones.
    std::unique_ptr<TestWorld> world;
};

TEST_F(PlayerInputTest, EitherOutputGateZeroesMovementCameraJumpAndAttackButNeverPause) {
    struct Case {
        const char* name;
        bool controllerBlock;
        bool externalBlock;
    };
    const Case cases[] = {
        {"no gate", false, false},
        {"the controller's block-input state", true, false},
        {"ReleaseControl", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        Load(true);
        PlayerInput& in = input();
        // Set by hand, as this scene's hero is driven without the real controller; ReleaseControl
        // is the second, independent gate.
        in.playerControllerInputBlocked = c.controllerBlock;
        if (c.externalBlock) in.ReleaseControl();
        controls().SetAxis("Horizontal", 0.5f);
        controls().SetAxis("Vertical", -1.0f);
        controls().SetAxis("Mouse X", 2.0f);
        controls().SetAxis("Mouse Y", -3.0f);
        for (const char* button : {"Jump", "Fire1", "Pause"}) controls().Press(button);
        world->Step(1);

        const bool open = !c.controllerBlock && !c.externalBlock;
        EXPECT_EQ(in.m_Movement, Vec2(0.5f, -1.0f)) << c.name;  // sampling goes on behind the gates
        EXPECT_EQ(in.MoveInput(), open ? Vec2(0.5f, -1.0f) : Vec2(0.0f)) << c.name;
        EXPECT_EQ(in.CameraInput(), open ? Vec2(2.0f, -3.0f) : Vec2(0.0f)) << c.name;
        EXPECT_EQ(in.JumpInput(), open) << c.name;
        EXPECT_EQ(in.Attack(), open) << c.name;
        EXPECT_TRUE(in.Pause()) << c.name;
        // HaveControl answers for ReleaseControl alone: in the second case the controller's block
        // is on and it is still true.
        EXPECT_EQ(in.HaveControl(), !c.externalBlock) << c.name;
        // In the first two cases control was never released, so this also checks that a surplus
        // GainControl does no harm.
        in.GainControl();
        EXPECT_TRUE(in.HaveControl()) << c.name;
    }
}

TEST_F(PlayerInputTest, TheSamplingGateClearsMovementAndFreezesTheRest) {
    Load(true);
    PlayerInput& in = input();
    GameManager& hub = world->Find<GameManager>("GameManager");
    controls().SetAxis("Horizontal", 1.0f);
    // Left down to the end of the test, unlike Jump, so that resuming can tell a press from a held
    // button.
    controls().Press("Pause");
    Tap("Jump");
    ASSERT_TRUE(in.m_Jump);

    hub.SetControlls(false);
    world->Step(3);
    EXPECT_TRUE(in.m_Jump);  // stays as last sampled until sampling resumes
    EXPECT_TRUE(in.m_Pause);
    EXPECT_EQ(in.m_Movement, Vec2(0.0f));
    EXPECT_EQ(in.MoveInput(), Vec2(0.0f));

    hub.SetControlls(true);
    world->Step(1);
    EXPECT_FALSE(in.m_Jump);
    // Pause is still held, yet the flag drops: it reports the button going down, not being down.
    EXPECT_FALSE(in.m_Pause);
    // The stick was never let go, so movement returns with the first sampled frame.
    EXPECT_EQ(in.m_Movement, Vec2(1.0f, 0.0f));
}

TEST_F(PlayerInputTest, SamplingGoesOnWhileTheTimeScaleIsZero) {
    Load(true);
    PlayerInput& in = input();
    Time::SetTimeScale(0.0f);
    controls().SetAxis("Vertical", 1.0f);
    controls().Press("Fire1");
    Tap("Jump");
    EXPECT_TRUE(in.m_Jump);
    EXPECT_EQ(in.m_Movement, Vec2(0.0f, 1.0f));
    EXPECT_TRUE(in.m_Attack);
    world->Step(30);
    EXPECT_TRUE(in.m_Attack);  // the hold counts game time, which stands still
    Time::SetTimeScale(1.0f);
    // Three frames are 0.05 s of game time, past the 0.03 s hold. Fire1 is still down, so the hold
    // runs from the press and not from the button.
    world->Step(3);
    EXPECT_FALSE(in.m_Attack);
}

TEST_F(PlayerInputTest, OneAirJumpPerFlightAndLandingRearmsIt) {
    struct Frame {
        const char* what;
        bool grounded;
        bool pressJump;
        bool airJump;
        int jumpCount;
    };
    // A press needs a frame without it before it (the button must come up to go down again).
    const Frame frames[] = {
        {"a jump from the ground is not an air jump", true, true, false, 0},
        {"taking off", false, false, false, 0},
        {"the first press in the air", false, true, true, 1},
        {"the air jump lasts one frame", false, false, false, 1},
        {"a second press in the air", false, true, false, 1},
        {"still in the air", false, false, false, 1},
        {"a third press in the air", false, true, false, 1},
        {"landing", true, false, false, 0},
        {"the next flight", false, true, true, 1},
    };
    Load(true);
    PlayerInput& in = input();
    for (const Frame& f : frames) {
        // Set before the step, because the sampling in that same frame decides between a ground
        // jump and an air jump.
        ground().grounded = f.grounded;
        if (f.pressJump)
            Tap("Jump");
        else
            world->Step(1);
        EXPECT_EQ(in.m_Double_Jump, f.airJump) << f.what;
        EXPECT_EQ(in.Jump_Count, f.jumpCount) << f.what;
        // The raw press is reported even when no air jump is granted, as for the second and third
        // presses in the air.
        EXPECT_EQ(in.m_Jump, f.pressJump) << f.what;
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PlayerInputTest, EachAttackTapHoldsTheAttackFor30MillisecondsFromThatTap) {
    Load(true);
    PlayerInput& in = input();
    const float dt = 0.01f;
    struct Frame {
        bool fire;
        bool attack;
    };
    // Taps at 0 and 0.02 s: the hold lasts until 0.05 s, not 0.03 s.
    const Frame frames[] = {{true, true},  {false, true}, {true, true},
                            {false, true}, {false, true}, {false, false}};
    int index = 0;
    for (const Frame& f : frames) {
        // The release in frame 1 is what makes frame 2 a new press; a button kept down would not
        // restart the hold.
        if (f.fire)
            controls().Press("Fire1");
        else
            controls().Release("Fire1");
        world->Step(1, dt);
        // Frames 3 and 4 (0.03 and 0.04 s) tell the two rules apart: a hold counted from the first
        // tap would be over by then.
        EXPECT_EQ(in.m_Attack, f.attack) << "frame " << index;
        ++index;
    }
}

TEST_F(PlayerInputTest, ShowTutorialShowsTheFirstPageLaterOrNoTutorialAtOnce) {
    struct Case {
        const char* name;
        bool tutorialDone;
        int activity;
        bool due;
    };
    // The tutorial needs both an unset preference and activity 0; the last two cases each break
    // one of these.
    const Case cases[] = {
        {"first level of a fresh game", false, 0, true},
        {"tutorial completed", true, 0, false},
        {"a later level", false, 2, false},
    };
    for (const Case& c : cases) {
        Load(c.tutorialDone, c.activity);
        EXPECT_EQ(input().Show_Jump_Tutorial, c.due) << c.name;
        input().Show_Tutorial();
        EXPECT_EQ(active("Tutorial/NoTutorial"), !c.due) << c.name;
        // 145 frames are about 2.42 s, just short of the page's 2.5 s; the six that follow make
        // 151, about 2.52 s.
        world->Step(145);
        EXPECT_FALSE(active("Tutorial/Jump")) << c.name;
        world->Step(6);  // 2.5 s of game time have passed
        EXPECT_EQ(active("Tutorial/Jump"), c.due) << c.name;
    }
}

TEST_F(PlayerInputTest, TheTutorialFreezesTimeOnTheSecondPageUntilTheAirJump) {
    Load(false);
    PlayerInput& in = input();
    in.Show_Tutorial();
    world->Step(151);
    ASSERT_TRUE(active("Tutorial/Jump"));

    Tap("Jump");  // from the ground
    EXPECT_FALSE(active("Tutorial/Jump"));
    EXPECT_FALSE(in.Show_Jump_Tutorial);
    // The hero must be off the ground before the second page is due, since a page falling due on
    // the ground does not stop time.
    ground().grounded = false;
    // 21 - 2 = 19 frames are about 0.32 s, still under 0.35 s; two more reach it.
    world->Step(kSecondPageFrames - 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world->Step(2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(active("Tutorial/AirJump"));

    world->Step(120);  // frozen: nothing but the air jump ends it
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Works although time stands still, because buttons are sampled in frozen frames as well.
    Tap("Jump");
    EXPECT_TRUE(in.m_Double_Jump);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(active("Tutorial/AirJump"));
    EXPECT_EQ(world->prefs().GetInt("Jump_Tutorial"), 1);

    // From then on the tutorial never runs again.
    ASSERT_TRUE(world->Load("fixtures/hub/hero_input.json"));
    // The same world was reloaded, so the stored preference is what the new input reads at its
    // creation.
    world->Step(1);
    EXPECT_FALSE(input().Show_Jump_Tutorial);
}

TEST_F(PlayerInputTest, AQuickDoublePressFinishesTheTutorialAndTheLatePageNeverFreezes) {
    Load(false);
    PlayerInput& in = input();
    Tap("Jump");
    ground().grounded = false;
    // Three frames are 0.05 s, long before the second page at 0.35 s, but enough for the button to
    // come up between the presses.
    world->Step(3);
    Tap("Jump");  // the air jump comes before the second page is due
    ASSERT_TRUE(in.m_Double_Jump);
    ASSERT_EQ(world->prefs().GetInt("Jump_Tutorial"), 1);

    // Runs past the moment the page would have appeared; the finished tutorial must cancel it, or
    // time would stop with no air jump left to restart it.
    world->Step(kSecondPageFrames + 10);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(active("Tutorial/AirJump"));
}

TEST_F(PlayerInputTest, APressThatLeavesTheHeroOnTheGroundDoesNotFreezeItThere) {
    Load(false);
    PlayerInput& in = input();
    Tap("Jump");  // say a combo was playing, so the hero stayed on the ground
    // Ground contact stays true throughout, so the page falls due with the hero standing.
    world->Step(kSecondPageFrames + 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(active("Tutorial/AirJump"));
    EXPECT_TRUE(active("Tutorial/Jump"));  // asks for the jump again
    EXPECT_TRUE(in.Show_Jump_Tutorial);

    Tap("Jump");
    ground().grounded = false;
    // The second press starts the 0.35 s delay over, and this time it ends in the air.
    world->Step(kSecondPageFrames + 2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(active("Tutorial/AirJump"));
}

TEST_F(PlayerInputTest, AJumpBeforeTheFirstPageAppearsKeepsThatPageHidden) {
    Load(false);
    input().Show_Tutorial();
    // One second in, so the first page is still 1.5 s away when the jump comes.
    world->Step(60);
    Tap("Jump");
    ground().grounded = false;
    world->Step(kSecondPageFrames + 2);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    Tap("Jump");
    ASSERT_EQ(Time::timeScale(), 1.0f);
    world->Step(150);  // well past the 2.5 s of the first page
    EXPECT_FALSE(active("Tutorial/Jump"));
}

TEST_F(PlayerInputTest, ASecondPlayerInputIsRefusedAndTheFirstStaysInCharge) {
    const std::string twoHeroes = R"({"format": 1, "objects": [
        {"id": "hero", "name": "Main_Player", "components": [{"type": "TestGroundReport"}, {"type": "PlayerInput"}]},
        {"id": "clone", "name": "Clone", "components": [{"type": "TestGroundReport"}, {"type": "PlayerInput"}]}]})";
    Load(false, 0, twoHeroes);
    EXPECT_TRUE(world->log().Contains(
        "There cannot be more than one PlayerInput script.  The instances are Main_Player and Clone."));
    EXPECT_EQ(PlayerInput::Instance(), &input());
    EXPECT_TRUE(input().Show_Jump_Tutorial);
    EXPECT_FALSE(
        world->Find<PlayerInput>("Clone").Show_Jump_Tutorial);  // the rest of its creation was skipped

    // A reloaded scene's input finds the old instance gone and claims the place without complaint.
    world->log().Clear();
    ASSERT_TRUE(world->Load(twoHeroes));
    // The log was cleared, so the single line is the new scene refusing its own Clone.
    EXPECT_EQ(
        world->log().Count(
            "There cannot be more than one PlayerInput script.  The instances are Main_Player and Clone."),
        1u);
    EXPECT_EQ(PlayerInput::Instance(), &input());
}

TEST_F(PlayerInputTest, MissingPiecesOfTheSceneLogAndPlayGoesOn) {
    Load(false, 0, R"({"format": 1, "objects": [
        {"id": "hero", "name": "Main_Player", "components": [{"type": "PlayerInput"}]}]})");
    PlayerInput& in = input();
    EXPECT_TRUE(world->log().Contains(
        "PlayerInput on Main_Player has no PlayerController beside it; the hero counts as grounded"));

    Tap("Jump");
    EXPECT_TRUE(world->log().Contains(
        "PlayerInput on Main_Player: Jump_Tutorials[0] is missing; the tutorial goes on without that page"));
    world->Step(kSecondPageFrames + 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // counted as grounded: no freeze on the ground
    // With no ground report the hero still counts as grounded, so this second press is a ground
    // jump and not an air jump.
    Tap("Jump");
    EXPECT_FALSE(in.m_Double_Jump);

    // With the tutorial done, Show_Tutorial turns to the no-tutorial object, which this bare scene
    // does not set.
    Load(true, 0, R"({"format": 1, "objects": [
        {"id": "hero", "name": "Main_Player", "components": [{"type": "PlayerInput"}]}]})");
    input().Show_Tutorial();
    EXPECT_TRUE(world->log().Contains("PlayerInput.Show_Tutorial: no_Tutorial is not set; nothing is shown"));
}

TEST_F(PlayerInputTest, ADestroyedTutorialPageIsSkippedWithALine) {
    Load(false);
    // Index 1 is the second page, so the first press still finds its own page and the gap shows
    // when the freeze begins.
    Destroy(world->Object("Tutorial/AirJump"));
    Tap("Jump");
    ground().grounded = false;
    world->Step(kSecondPageFrames + 2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(world->log().Contains(
        "PlayerInput on Main_Player: Jump_Tutorials[1] is missing; the tutorial goes on without that page"));
    // The freeze must end by the air jump even without a page to hide, or the game would stay
    // stopped.
    Tap("Jump");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace hw
