#include <gtest/gtest.h>

#include <cmath>

#include "CutsceneTestSupport.h"
#include "levelflow/cutscene/ControlTracks.h"
#include "levelflow/cutscene/PictureTracks.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using Json = nlohmann::json;
using test::Bind;
using test::Clip;
using test::Director;
using test::Sequence;
using test::Track;

class CutsceneTracks : public ::testing::Test {
protected:
    void TearDown() override { Time::SetTimeScale(1.0f); }
    SequencePlayer& Load(const Json& sequence, const Json& objects = Json::array(),
                         const Json& bindings = Json::array()) {
        const std::string path = test::WriteSequence(world, "cut" + std::to_string(++m_Count), sequence);
        const bool loaded =
            world.Load(test::DirectorScene(path, objects, bindings, {{"unscaledTime", true}}));
        std::string why;
        for (const auto& e : world.log().entries()) why += e.text + "\n";
        EXPECT_TRUE(loaded) << why;
        return Director(world);
    }
    /// Evaluates the playing graph at `time` exactly.
    static void At(SequencePlayer& player, double time) {
        player.SetTime(time);
        player.Advance(0.0f, 0.0f);
    }
    template <class B>
    static B& Behaviour(SequencePlayer& player, std::size_t track, std::size_t clip) {
        return static_cast<B&>(*player.inputsOf(track)->at(clip).behaviour);
    }
    TestWorld world;
    int m_Count = 0;
};

TEST_F(CutsceneTracks, TimeDilationMixesTheClipsScalesWithTheRememberedOne) {
    struct Case {
        Json clips;
        double at;
        float expected;
    };
    const Case cases[] = {
        // Two overlapping clips at weights 0.5 each: 0.5·0.5 + 0.5·0.2.
        {Json::array({Clip(0, 2, {{"timeScale", 0.5}}), Clip(1, 2, {{"timeScale", 0.2}})}), 1.5, 0.35f},
        // One clip easing in at weight 0.25, scale 0: 0.25·0 + 0.75·1.
        {Json::array({Clip(0, 4, {{"timeScale", 0.0}}, {{"easeIn", 1}})}), 0.25, 0.75f},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(1.0f);
        SequencePlayer& player = Load(Sequence(4, {Track("TimeDilation", c.clips)}));
        player.Play();
        At(player, c.at);
        EXPECT_NEAR(Time::timeScale(), c.expected, 1e-5);
        player.Stop();
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // given back at stop
    }
}

TEST_F(CutsceneTracks, TimeDilationLeavesAPauseThatCameMeanwhileAndDoesNotWriteBetweenClips) {
    SequencePlayer& player = Load(Sequence(
        6, {Track("TimeDilation", {Clip(0, 2, {{"timeScale", 0.5}}), Clip(4, 2, {{"timeScale", 0.5}})})}));
    player.Play();
    At(player, 1.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    At(player, 3.0);  // between clips the scale is given back and then left alone
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.8f);
    At(player, 3.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);
    At(player, 4.5);  // a new clip remembers the scale in force when it starts
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f * 1.0f);
    Time::SetTimeScale(0.0f);  // the pause button
    At(player, 5.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    player.Stop();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);  // the pause is not cancelled
}

TEST_F(CutsceneTracks, AudioSnapshotSetsWeightedVolumesAndStartsASourceWithoutAClipOfItsOwn) {
    const Json objects =
        Json::array({{{"id", "speaker"}, {"name", "Speaker"}, {"components", {{{"type", "AudioSource"}}}}}});
    const Json clip = {{"audioSource", "speaker"},
                       {"audioClip", "sfx/coin.json"},
                       {"volume", 0.8},
                       {"weightedVolume", true}};
    // The second clip names a source that is not bound: it plays nothing and breaks nothing.
    const Json lost = {{"audioSource", "nowhere"}, {"audioClip", "sfx/coin.json"}, {"volume", 0.3}};
    SequencePlayer& player =
        Load(Sequence(4, {Track("AudioSnapshot", {Clip(0, 2, clip, {{"easeIn", 1}}), Clip(2.5, 1, lost)})}),
             objects, Json::array({Bind("speaker", "speaker")}));
    AudioSource& source = world.Find<AudioSource>("Speaker");
    ASSERT_EQ(source.clip, nullptr);
    player.Play();
    At(player, 0.5);
    EXPECT_NEAR(source.volume, 0.4f, 1e-5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NE(source.clip, nullptr);
    At(player, 3.0);
    EXPECT_NEAR(source.volume, 0.0f, 1e-5);  // the first clip at weight 0, weighted
}

TEST_F(CutsceneTracks, TimeMachineLoopsBetweenTwoAndEightSecondsUntilItsConditionIsNever) {
    const Json clips = Json::array({Clip(8, 0.5, {{"action", "JumpToTime"}, {"timeToJumpTo", 2}})});
    SequencePlayer& player = Load(Sequence(10, {Track("TimeMachine", clips)}));
    player.Play();
    double latest = 0.0;
    bool wentBack = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const double before = player.time();
        world.Step(1);
        latest = std::max(latest, player.time());
        wentBack = wentBack || player.time() < before;
    }
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(wentBack);
    EXPECT_LT(latest, 8.1);
    EXPECT_GE(player.time(), 2.0);
    Behaviour<TimeMachineBehaviour>(player, 0, 0).condition = Condition::Never;
    world.Step(60 * 9);
    EXPECT_EQ(player.state(), SequencePlayState::Stopped);
}

TEST_F(CutsceneTracks, TimeMachineClipsAreNamedByTheirAction) {
    const Json clips = Json::array(
        {Clip(0, 1, {{"action", "Marker"}, {"markerLabel", "Start"}}),
         Clip(1, 1, {{"action", "JumpToTime"}, {"timeToJumpTo", 2.5}, {"condition", "Never"}}),
         Clip(2, 1, {{"action", "JumpToMarker"}, {"markerToJumpTo", "Start"}, {"condition", "Never"}}),
         Clip(3, 1, {{"action", "Pause"}})});
    SequencePlayer& player = Load(Sequence(5, {Track("TimeMachine", clips)}));
    player.Play();
    const auto& inputs = *player.inputsOf(0);
    EXPECT_EQ(inputs[0].displayName, "\u25CF Start");
    EXPECT_EQ(inputs[1].displayName, "\u21A9 2.5");
    EXPECT_EQ(inputs[2].displayName, "\u21A9\uFE0E  Start");
    EXPECT_EQ(inputs[3].displayName, "||");
}

// A pause, or a jump back that nothing switches off, would hold the cutscene for ever: a skip ends it.
TEST_F(CutsceneTracks, ASkipEndsASequenceThatAPauseOrALoopWouldHold) {
    const Json holders[] = {Json::array({Clip(1, 0.5, {{"action", "Pause"}})}),
                            Json::array({Clip(3, 0.5, {{"action", "JumpToTime"}, {"timeToJumpTo", 0}})})};
    for (const Json& clips : holders) {
        SequencePlayer& player = Load(Sequence(5, {Track("TimeMachine", clips)}));
        ASSERT_TRUE(player.sequence->canHoldForever());
        player.Play();
        world.Step(60 * 4);
        EXPECT_NE(player.state(), SequencePlayState::Stopped);
        player.Skip(player.duration() - 0.1);
        world.Step(10);
        EXPECT_EQ(player.state(), SequencePlayState::Stopped) << clips.dump();
    }
}

TEST_F(CutsceneTracks, HeroInputSwitchedOffByACutsceneComesBackAfterAStopOrASkip) {
    const Json objects =
        Json::array({{{"id", "hero"}, {"name", "Hero"}, {"components", {{{"type", "PlayerInput"}}}}}});
    // Off for the first second, back on near the end: a skip jumps over the clip that gives it back.
    const Json clips = Json::array({Clip(0, 1, {{"playerInputEnabled", false}, {"playerInput", "hero"}}),
                                    Clip(8, 1, {{"playerInputEnabled", true}, {"playerInput", "hero"}})});
    for (const bool skip : {false, true}) {
        SequencePlayer& player = Load(Sequence(10, {Track("CutsceneScriptControl", clips)}), objects,
                                      Json::array({Bind("hero", "hero")}));
        PlayerInput& input = world.Find<PlayerInput>("Hero");
        player.Play();
        world.Step(30);
        ASSERT_FALSE(input.enabled());
        if (skip) {
            player.Skip(player.duration() - 0.1);
            EXPECT_TRUE(input.enabled()) << "at the skip";
        } else {
            world.Step(60);
            player.Stop();
        }
        EXPECT_TRUE(input.enabled()) << skip;
    }
}

TEST_F(CutsceneTracks, TransformTweensMoveAlongTheirCurveAndEachStartsWhereTheObjectStood) {
    const Json objects = Json::array({{{"id", "door"}, {"name", "Door"}, {"position", {0, 0, 0}}},
                                      {{"id", "a"}, {"name", "A"}, {"position", {2, 0, 0}}},
                                      {{"id", "b"}, {"name", "B"}, {"position", {4, 0, 0}}},
                                      {{"id", "c"}, {"name", "C"}, {"position", {4, 0, 8}}}});
    const Json bindings = Json::array({Bind("door", "door"), Bind("a", "a"), Bind("b", "b"), Bind("c", "c")});
    const Json clips = Json::array({Clip(0, 2, {{"startLocation", "a"}, {"endLocation", "b"}}),
                                    Clip(3, 2, {{"endLocation", "c"}, {"tweenRotation", false}})});
    SequencePlayer& player = Load(Sequence(6, {Track("TransformTween", clips, "door")}), objects, bindings);
    Transform& door = world.Object("Door").transform();
    player.Play();
    At(player, 1.0);  // linear, half-way from A to B
    EXPECT_NEAR(door.position().x, 3.0f, 1e-4);
    At(player, 2.5);  // between clips the object stays where it was left
    EXPECT_NEAR(door.position().x, 3.0f, 1e-4);
    At(player, 3.0);
    At(player, 4.0);  // the second clip starts where the door stood, not at the origin
    EXPECT_NEAR(door.position().x, 3.5f, 1e-4);
    EXPECT_NEAR(door.position().z, 4.0f, 1e-4);

    struct Curve {
        const char* type;
        float atQuarter;
    };
    for (const Curve& c : {Curve{"Linear", 0.25f}, Curve{"Harmonic", 0.15625f}}) {
        SequencePlayer& p = Load(
            Sequence(
                2, {Track("TransformTween",
                          {Clip(0, 2, {{"startLocation", "a"}, {"endLocation", "b"}, {"tweenType", c.type}})},
                          "door")}),
            objects, bindings);
        p.Play();
        At(p, 0.5);
        EXPECT_NEAR(world.Object("Door").transform().position().x, 2.0f + 2.0f * c.atQuarter, 1e-3) << c.type;
    }
}

TEST_F(CutsceneTracks, ASkipLandsWhatMovesTheWorldAtItsEndState) {
    const Json objects =
        Json::array({{{"id", "bridge"}, {"name", "Bridge"}},
                     {{"id", "crate"}, {"name", "Crate"}},
                     {{"id", "down"}, {"name", "Down"}, {"position", {0, -1, 5}}, {"rotation", {90, 0, 0}}}});
    const Json bindings =
        Json::array({Bind("bridge", "bridge"), Bind("crate", "crate"), Bind("down", "down")});
    SequencePlayer& player =
        Load(Sequence(10, {Track("TransformTween", {Clip(2, 3, {{"endLocation", "down"}})}, "bridge"),
                           Track("SetLocation", {Clip(6, 1, {{"position", {1, 2, 3}}})}, "crate")}),
             objects, bindings);
    player.Play();
    world.Step(60 * 3);  // the bridge is half-way down
    player.Skip(player.duration() - 0.1);
    const Transform& bridge = world.Object("Bridge").transform();
    EXPECT_NEAR(bridge.position().y, -1.0f, 1e-4);
    EXPECT_NEAR(bridge.position().z, 5.0f, 1e-4);
    EXPECT_NEAR(bridge.eulerAngles().x, 90.0f, 1e-2);
    EXPECT_NEAR(world.Object("Crate").transform().position().y, 2.0f, 1e-4);
    world.Step(20);
    EXPECT_NEAR(bridge.position().y, -1.0f, 1e-4);  // the last moments leave it there
}

TEST_F(CutsceneTracks, EmissionGuardsItsIndexIsBlackBetweenClipsAndGivesTheRendererItsMaterialBack) {
    const Json objects = Json::array({{{"id", "lamp"},
                                       {"name", "Lamp"},
                                       {"components",
                                        {{{"type", "MeshRenderer"},
                                          {"mesh", "primitive:Box"},
                                          {"materials", {"materials/Default.json"}}}}}}});
    const Json bindings = Json::array({Bind("lamp", "lamp")});
    for (const int index : {-1, 1}) {  // negative, and past the renderer's one material
        SequencePlayer& player = Load(
            Sequence(2, {Track("StandardMaterialEmission",
                               {Clip(0, 2, {{"materialIndex", index}, {"color", {1, 0, 0, 1}}})}, "lamp")}),
            objects, bindings);
        Renderer& renderer = world.Find<Renderer>("Lamp");
        const auto original = renderer.sharedMaterials()[0];
        player.Play();
        world.Step(10);
        EXPECT_EQ(renderer.sharedMaterials()[0], original) << index;
        EXPECT_FALSE(Behaviour<StandardMaterialEmissionBehaviour>(player, 0, 0).materialIndicesMatch);
    }
    SequencePlayer& player = Load(
        Sequence(5, {Track("StandardMaterialEmission",
                           {Clip(0, 1, {{"color", {1, 0, 0, 1}}}), Clip(3, 1, {{"color", {0, 1, 0, 1}}})},
                           "lamp")}),
        objects, bindings);
    Renderer& renderer = world.Find<Renderer>("Lamp");
    const auto original = renderer.sharedMaterials()[0];
    player.Play();
    At(player, 0.5);
    const auto copy = renderer.sharedMaterials()[0];
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->GetColor("_EmissionColor"), (Color{1, 0, 0, 1}));
    At(player, 2.0);
    EXPECT_EQ(copy->GetColor("_EmissionColor"), Color::Clear());
    player.Stop();
    EXPECT_EQ(renderer.sharedMaterials()[0], original);
}

TEST_F(CutsceneTracks, MaterialSwitcherShowsDefaultsFirstThenTheClipAndRestoresWhenDestroyed) {
    const Json objects = Json::array({{{"id", "sign"},
                                       {"name", "Sign"},
                                       {"components",
                                        {{{"type", "MeshRenderer"},
                                          {"mesh", "primitive:Box"},
                                          {"materials", {"materials/Default.json"}}}}}}});
    const Json pair = {{"replacementMaterial", "materials/levels/Gold.json"}, {"materialIndexToReplace", 0}};
    SequencePlayer& player =
        Load(Sequence(3, {Track("MaterialSwitcher", {Clip(0, 3, {{"materialIndexPairs", {pair}}})}, "sign")}),
             objects, Json::array({Bind("sign", "sign")}));
    Renderer& renderer = world.Find<Renderer>("Sign");
    const auto original = renderer.sharedMaterials()[0];
    player.Play();
    world.Step(1);
    EXPECT_EQ(renderer.sharedMaterials()[0], original);  // the first frame only sets up
    world.Step(1);
    const Color gold = renderer.sharedMaterials()[0]->color();
    EXPECT_NE(renderer.sharedMaterials()[0], original);
    EXPECT_NE(gold, original->color());
    player.Stop();
    EXPECT_EQ(renderer.sharedMaterials()[0], original);
}

TEST_F(CutsceneTracks, LightAndFaderBlendWithTheirOwnValuesAndAreGivenBack) {
    const Json objects = Json::array(
        {{{"id", "lamp"},
          {"name", "Lamp"},
          {"components", {{{"type", "Light"}, {"intensity", 2}, {"range", 4}, {"color", {0, 0, 1, 1}}}}}},
         {{"id", "fade"}, {"name", "Fade"}, {"components", {{{"type", "Image"}, {"color", {0, 0, 0, 0}}}}}}});
    const Json bindings = Json::array({Bind("lamp", "lamp"), Bind("fade", "fade")});
    SequencePlayer& player = Load(
        Sequence(
            4,
            {Track("LightControl",
                   {Clip(0, 4, {{"intensity", 6}, {"range", 8}, {"color", {1, 0, 0, 1}}}, {{"easeIn", 2}})},
                   "lamp"),
             Track("ScreenFader", {Clip(0, 4, {{"color", {0, 0, 0, 1}}}, {{"easeIn", 2}})}, "fade")}),
        objects, bindings);
    Light& light = world.Find<Light>("Lamp");
    Image& fade = world.Find<Image>("Fade");
    player.Play();
    At(player, 0.5);  // weight 0.25
    EXPECT_NEAR(light.intensity, 0.25f * 6 + 0.75f * 2, 1e-5);
    EXPECT_NEAR(light.range, 0.25f * 8 + 0.75f * 4, 1e-5);
    EXPECT_NEAR(light.color.r, 0.25f, 1e-5);
    EXPECT_NEAR(light.color.b, 0.75f, 1e-5);
    EXPECT_NEAR(fade.color.a, 0.25f, 1e-5);
    At(player, 2.0);
    EXPECT_NEAR(fade.color.a, 1.0f, 1e-5);  // opaque black covers the screen
    player.Stop();
    EXPECT_FLOAT_EQ(light.intensity, 2.0f);
    EXPECT_FLOAT_EQ(light.range, 4.0f);
    EXPECT_EQ(light.color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(fade.color, (Color{0, 0, 0, 0}));
}

TEST_F(CutsceneTracks, TextSwitcherShowsTheHeaviestClipOrItsOwnText) {
    const Json objects = Json::array(
        {{{"id", "card"},
          {"name", "Card"},
          {"components",
           {{{"type", "TextLabel"}, {"text", "own"}, {"fontSize", 10}, {"color", {1, 1, 1, 1}}}}}}});
    // First: 0..4, second: 2..6 (a 2 s cross-fade); third alone 8..12 easing in over 2 s.
    const Json clips = Json::array(
        {Clip(0, 4, {{"text", "first"}, {"fontSize", 20}}), Clip(2, 4, {{"text", "second"}}),
         Clip(8, 4, {{"text", "third"}, {"fontSize", 30}, {"color", {0, 0, 0, 1}}}, {{"easeIn", 2}})});
    SequencePlayer& player = Load(Sequence(12, {Track("TextSwitcher", clips, "card")}), objects,
                                  Json::array({Bind("card", "card")}));
    TextLabel& label = world.Find<TextLabel>("Card");
    player.Play();
    struct Case {
        double at;
        const char* text;
    };
    for (const Case& c : {Case{2.8, "first"}, Case{3.0, "first"}, Case{3.2, "second"}, Case{7.0, "own"},
                          Case{8.6, "third"}}) {
        At(player, c.at);
        EXPECT_EQ(label.text, c.text) << c.at;
    }
    // At 8.6 s the third clip has weight 0.3: 30 % of its colour and size, 70 % of the label's own.
    EXPECT_NEAR(label.color.r, 0.7f, 1e-5);
    EXPECT_EQ(label.fontSize, 16);
    player.Stop();
    EXPECT_EQ(label.text, "own");
    EXPECT_EQ(label.fontSize, 10);
}

TEST_F(CutsceneTracks, PathAgentControlSendsTheAgentOnceRetriesOffTheMeshAndLandsItOnASkip) {
    const Json objects = Json::array({{{"name", "Nav"}, {"components", {{{"type", "NavigationMesh"}}}}},
                                      {{"name", "Floor"},
                                       {"position", {0, -0.5, 0}},
                                       {"components", {{{"type", "BoxCollider"}, {"size", {30, 1, 30}}}}}},
                                      {{"id", "walker"},
                                       {"name", "Walker"},
                                       {"position", {60, 0, 60}},
                                       {"components", {{{"type", "PathAgent"}, {"speed", 2}}}}},
                                      {{"id", "spot"}, {"name", "Spot"}, {"position", {0, 0, 8}}}});
    SequencePlayer& player =
        Load(Sequence(10, Track("PathAgentControl", Clip(0, 8, {{"destination", "spot"}}), "walker")),
             objects, Json::array({Bind("walker", "walker"), Bind("spot", "spot")}));
    PathAgent& agent = world.Find<PathAgent>("Walker");
    auto clip = [&]() -> PathAgentControlBehaviour& {
        return Behaviour<PathAgentControlBehaviour>(player, 0, 0);
    };
    player.Play();
    world.Step(20);
    ASSERT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(clip().destinationSet);  // off the mesh: nothing sent yet, tried every frame
    ASSERT_TRUE(agent.Warp(Vec3(0, 0, -8)));
    world.Step(2);
    EXPECT_TRUE(clip().destinationSet);
    EXPECT_TRUE(agent.hasPath());
    world.Step(60);
    const float z = agent.transform().position().z;
    EXPECT_GT(z, -7.5f);  // on its way
    EXPECT_LT(z, 7.0f);
    player.Skip(player.duration() - 0.1);
    EXPECT_NEAR(agent.transform().position().z, 8.0f, 0.3f);  // put at the destination, not left half-way
}

}  // namespace
}  // namespace hw
