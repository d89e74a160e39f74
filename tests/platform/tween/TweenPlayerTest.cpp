/*
 * Checks tween playback by building worlds from scene JSON, stepping them and reading the animated
 * transform or panel alpha. The expected numbers rest on 60 frames to the second, so 30 frames are
 * half of a one-second tween. The tests cover restarts by id, on one player and on all players,
 * then delays, loops, eases and completion, and finally the messages for malformed tweens, which
 * stop the scene from loading.
 */
#include "platform/tween/TweenPlayer.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/engine/Time.h"
#include "platform/scene/StateDump.h"
#include "platform/ui/PanelGroup.h"

namespace hw {
namespace {

/// Restarts "Coin_Added" everywhere from its creation hook, as the HUD does before the coin label's
/// tween player may have been created.
class EarlyRestarter final : public Component {
public:
    void OnCreate() override { TweenPlayer::RestartEverywhere("Coin_Added"); }
};

// Has to run before a scene naming "TestEarlyRestarter" is loaded, since the loader finds
// component types by their registered name.
void RegisterTestTypes() {
    TypeRegistry::Global().Register<EarlyRestarter, Component>("TestEarlyRestarter");
}

// A coin pickup with two tweens of one second each: "Move" lifts it by 2 (relative to where it is
// placed), "Scale" shrinks it from 1 to 0. Neither plays by itself.
const char* const kCoin =
    R"({"format": 1, "objects": [{ "name": "Coin", "position": [5, 1, 0], "components": [
    { "type": "TweenPlayer", "tweens": [
      { "id": "Move", "property": "Position", "relative": true, "from": [0, 0, 0], "to": [0, 2, 0],
        "duration": 1, "ease": "Linear", "autoPlay": false },
      { "id": "Scale", "property": "Scale", "from": 1, "to": 0, "duration": 1, "ease": "Linear", "autoPlay": false }] }] }]})";

float Y(TestWorld& w) {
    return w.Object("Coin").transform().localPosition().y;
}
float S(TestWorld& w) {
    return w.Object("Coin").transform().localScale().x;
}

TEST(TweenRestart, RestartByIdRewindsOnlyThoseTweensWhateverTheirState) {
    TestWorld world(kCoin);
    ASSERT_TRUE(world.loaded());
    TweenPlayer& player = world.Find<TweenPlayer>("Coin");
    world.Step(30);
    EXPECT_FLOAT_EQ(Y(world), 1.0f) << "never played: untouched";

    player.Restart("Scale");  // never played → plays from the start
    EXPECT_FLOAT_EQ(S(world), 1.0f) << "a restart applies the start value at once";
    world.Step(30);
    EXPECT_NEAR(S(world), 0.5f, 1e-4f);
    player.Restart("Move");
    world.Step(30);
    // Move has run 30 of its 60 frames: 1 + 2 × 0.5 = 2. Scale has had 30 frames before and 30
    // now, so it has reached 0.
    EXPECT_NEAR(Y(world), 2.0f, 1e-4f) << "halfway up from where it was placed";
    EXPECT_NEAR(S(world), 0.0f, 1e-4f);

    player.Restart("Scale");  // finished → from the start again, "Move" goes on
    EXPECT_FLOAT_EQ(S(world), 1.0f);
    EXPECT_NEAR(Y(world), 2.0f, 1e-4f);
    world.Step(30);
    // The placement at 1 plus the full lift of 2. Restarting Scale in between did not disturb this
    // run.
    EXPECT_NEAR(Y(world), 3.0f, 1e-4f) << "Move ends at its end value";
    EXPECT_FALSE(player.IsPlaying("Move"));
    EXPECT_NEAR(S(world), 0.5f, 1e-4f);

    player.Restart("Move");  // running or finished, a relative tween keeps its first base
    world.Step(60);
    // If the restart had taken the current height of 3 as its new base, the coin would end at 5.
    EXPECT_NEAR(Y(world), 3.0f, 1e-4f) << "relative to the placement, not to where the last run ended";
    // An id that no tween carries is accepted; the test only asks that the call and the following
    // frame complete.
    player.Restart("Nothing");
    world.Step(1);
}

TEST(TweenRestart, GlobalRestartReachesInactivePlayersAndRestartsBeforeCreationAreSafe) {
    RegisterTestTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Hud", "components": [{ "type": "TestEarlyRestarter" }] },
        { "name": "Coins_Text", "components": [{ "type": "PanelGroup", "alpha": 0.3 }, { "type": "TweenPlayer", "tweens": [
          { "id": "Coin_Added", "property": "Opacity", "from": 0, "to": 1, "duration": 0.5, "ease": "Linear", "autoPlay": false }] }] },
        { "name": "Hidden", "active": false, "components": [{ "type": "PanelGroup" }, { "type": "TweenPlayer", "tweens": [
          { "id": "Coin_Added", "property": "Opacity", "from": 0, "to": 1, "duration": 0.5, "ease": "Linear", "autoPlay": false }] }] }]})");
    ASSERT_TRUE(world.loaded());
    world.Step(15);
    // 15 frames are 0.25 s, half of the 0.5 s tween. Since autoPlay is off, the alpha would still
    // be the scene's 0.3 if the restart from the Hud object, which is listed first, had been lost.
    EXPECT_NEAR(world.Find<PanelGroup>("Coins_Text").alpha, 0.5f, 1e-4f) << "the early restart played";

    TweenPlayer::RestartEverywhere("Coin_Added");
    // Read without a step in between: the start value is applied by the restart call itself.
    EXPECT_FLOAT_EQ(world.Find<PanelGroup>("Coins_Text").alpha, 0.0f);
    EXPECT_FLOAT_EQ(world.Find<PanelGroup>("Hidden").alpha, 0.0f) << "rewound although inactive";
    world.Step(15);
    EXPECT_FLOAT_EQ(world.Find<PanelGroup>("Hidden").alpha, 0.0f) << "inactive players do not advance";
    // No second restart is needed. The rewound tween waits at its start and runs once the object
    // is active, reaching 0.5 after 15 frames.
    world.Object("Hidden").SetActive(true);
    world.Step(15);
    EXPECT_NEAR(world.Find<PanelGroup>("Hidden").alpha, 0.5f, 1e-4f);
}

TEST(TweenTiming, DelaysLoopsAndEasesShapeTheValue) {
    struct Case {
        const char* name;
        const char* tween;
        int frames;
        float expected;
    };
    // x runs from 0 to 1, so it shows the progress directly. With a 0.5 s delay, 60 frames leave
    // 0.5 s of play, giving 0.5. After 90 frames a looping tween is halfway through its second
    // round: Restart and Yoyo both show 0.5, Incremental 1 + 0.5 = 1.5. Only the 150-frame case,
    // past the end, tells that Yoyo came back to 0. 330 frames are 5.5 rounds, and InQuad at half
    // time gives 0.5 × 0.5 = 0.25.
    const Case cases[] = {
        {"holds the start during the delay", R"("delay": 0.5, "duration": 1)", 15, 0.0f},
        {"the delay comes once", R"("delay": 0.5, "duration": 1)", 60, 0.5f},
        {"restart loops", R"("duration": 1, "loops": 3)", 90, 0.5f},
        {"yoyo comes back", R"("duration": 1, "loops": 2, "loopMode": "Yoyo")", 90, 0.5f},
        {"yoyo ends where it began", R"("duration": 1, "loops": 2, "loopMode": "Yoyo")", 150, 0.0f},
        {"incremental carries on", R"("duration": 1, "loops": 3, "loopMode": "Incremental")", 90, 1.5f},
        {"for ever", R"("duration": 1, "loops": -1)", 330, 0.5f},
        {"an ease", R"("duration": 1, "ease": "InQuad")", 30, 0.25f},
        {"a custom curve",
         R"("duration": 1, "ease": "Custom", "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]})",
         30, 0.0f},
        {"zero duration jumps to the end", R"("duration": 0)", 1, 1.0f},
    };
    for (const Case& c : cases) {
        // The case's fields are spliced in after "ease": "Linear", so a case with its own ease
        // repeats the key, and its expected value holds only if the later one wins. No autoPlay is
        // given, so these tweens start by themselves.
        TestWorld world(std::string(R"({"format": 1, "objects": [{ "name": "T", "components": [
            { "type": "TweenPlayer", "tweens": [{ "property": "Position", "from": [0, 0, 0], "to": [1, 0, 0], "ease": "Linear", )") +
                        c.tween + "}] }] }]}");
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(c.frames);
        EXPECT_NEAR(world.Object("T").transform().localPosition().x, c.expected, 1e-3f) << c.name;
    }
}

TEST(TweenTiming, PlaysInScaledTimeAndReportsCompletion) {
    TestWorld world(R"({"format": 1, "objects": [
        { "id": "done", "name": "Done", "active": false },
        { "name": "T", "components": [{ "type": "TweenPlayer", "tweens": [{ "id": "Spin", "property": "Rotation",
          "to": [0, 90, 0], "duration": 0.5, "ease": "Linear",
          "onComplete": [{ "target": { "object": "done" }, "operation": "SetActive", "args": [true] }] }] }] }]})");
    world.Step(15);
    // The 30 frames that follow would be enough to finish the tween at normal speed, so an angle
    // still at 45 proves that it stood still.
    Time::SetTimeScale(0);
    world.Step(30);
    EXPECT_NEAR(world.Object("T").transform().eulerAngles().y, 45.0f, 1e-2f) << "frozen with the game";
    Time::SetTimeScale(1);
    // 15 frames of play remain; the extra one keeps rounding in the summed time from leaving the
    // tween just short of its end.
    world.Step(16);
    EXPECT_NEAR(world.Object("T").transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_TRUE(world.Object("Done").activeSelf());

    const Json dump = DumpState(world.engine());
    // The dump keeps scene order, so index 1 is the object T. A finished tween is still listed
    // there, with "playing" false.
    const Json& playing = dump["objects"][1]["components"][0]["fields"]["playing"];
    EXPECT_EQ(playing[0]["id"], "Spin");
    EXPECT_EQ(playing[0]["playing"], false);
}

TEST(TweenContent, BadTweensAreReportedWithTheirPlace) {
    struct Case {
        const char* tween;
        const char* message;
    };
    // Each message names the component, the tween's index and the field at fault. The count of
    // numbers depends on the property: Opacity takes one, Color four.
    const Case cases[] = {
        {R"("property": "Opacity", "from": [0, 0, 0], "to": 1)",
         "TweenPlayer.tweens[0].from: expected 1 number, found 3"},
        {R"("property": "Color", "to": [1, 0])", "TweenPlayer.tweens[0].to: expected 4 numbers, found 2"},
        {R"("property": "Scale")", "TweenPlayer.tweens[0].to: a tween needs \"to\""},
        {R"("to": 1, "property": "Scale", "loops": 0)",
         "TweenPlayer.tweens[0].loops: must be a positive count or -1"},
        {R"("to": 1, "property": "Scale", "duration": -1)",
         "TweenPlayer.tweens[0].duration: must not be negative"},
        {R"("to": 1, "property": "Scale", "ease": "Custom")",
         "TweenPlayer.tweens[0].curve: the Custom ease needs a curve"},
        {R"("to": 1, "property": "Wobble")", "TweenPlayer.tweens[0].property: unknown value \"Wobble\""},
    };
    for (const Case& c : cases) {
        TestWorld world(std::string(R"({"format": 1, "objects": [{ "name": "T", "components": [
            { "type": "TweenPlayer", "tweens": [{ )") +
                        c.tween + "}] }] }]}");
        EXPECT_FALSE(world.loaded()) << c.tween;
        EXPECT_TRUE(world.log().ContainsSubstring(std::string("test scene: T: ") + c.message)) << c.tween;
    }
}

}  // namespace
}  // namespace hw
