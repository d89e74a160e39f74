/*
 * Checks the sequence player from end to end: clip weights, clocks, wrap modes, skipping,
 * activation tracks and the errors for bad files. The tests register their own track kind, whose
 * mixer records into static fields, because the sequencer creates the mixer and the test holds no
 * pointer to it. A test writes a sequence file, loads a scene whose director names it, and drives
 * time with world.Step. A fresh Play evaluates its first frame at time 0 and a step is 1/60 s, so
 * N steps reach (N - 1) / 60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SequencerTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {
namespace {

using Json = nlohmann::json;
using test::Director;
using test::DirectorScene;
using test::WriteSequence;

// A track kind of the tests: its mixer writes what it is given into `Probe::seen`, so the weights
// and the hooks the sequencer produces can be read back exactly.
struct ProbeBehaviour final : ClipBehaviourOf<ProbeBehaviour> {
    // No test reads this value back. It gives the clips a typed data field, so that the error
    // tests can write a wrong type or an unknown name beside it.
    float value = 0.0f;
    static void Describe(RecordBuilder<ProbeBehaviour>& r) { r.Field("value", &ProbeBehaviour::value); }
};
// Static record shared by all the tests here, so SetUp has to clear it. The weights and local
// times hold the latest evaluated frame, while hooks and frames build up.
struct Probe {
    static inline std::vector<float> weights;
    static inline std::vector<double> localTimes;
    static inline std::vector<std::string> hooks;
    static inline int frames = 0;
};
class ProbeMixer final : public TrackMixer {
public:
    void OnCreate(MixerFrame&) override { Probe::hooks.push_back("create"); }
    void OnGraphStart(MixerFrame&) override { Probe::hooks.push_back("start"); }
    void Process(MixerFrame& frame, Object*) override {
        ++Probe::frames;
        // Sized to the inputs of this frame, one entry per clip on the track, so the indexes
        // follow the order of the clips in the file.
        Probe::weights.assign(frame.inputCount(), 0.0f);
        Probe::localTimes.assign(frame.inputCount(), 0.0);
        for (std::size_t i = 0; i < frame.inputCount(); ++i) {
            Probe::weights[i] = frame.weight(i);
            Probe::localTimes[i] = frame.inputs[i].localTime;
        }
    }
    // Records one flag per clip after the word "skip": "skip 1 1 0" means that the first two of
    // three clips were jumped over entirely and the third was not.
    void OnSkip(MixerFrame& frame, Object*) override {
        std::string passed = "skip";
        for (const MixerInput& in : frame.inputs) passed += in.skippedPast ? " 1" : " 0";
        Probe::hooks.push_back(passed);
    }
    void OnGraphStop(MixerFrame&) override { Probe::hooks.push_back("stop"); }
    void OnDestroy(MixerFrame&) override { Probe::hooks.push_back("destroy"); }
};

class SequencePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The track kind registry outlives a fixture, and gtest builds a new fixture for each
        // test, so a static flag keeps the kind from being registered twice.
        static bool registered = false;
        if (!registered) {
            TrackKinds::Register(MakeTrackKind<ProbeBehaviour, ProbeMixer>("Probe", ClipCaps::All));
            registered = true;
        }
        Probe::weights.clear();
        Probe::hooks.clear();
        Probe::frames = 0;
    }
    /// Loads a director playing `sequence` with wrap `wrap` (and the probe seeing every frame).
    SequencePlayer& Load(const Json& sequence, const Json& playerFields = Json::object(),
                         const Json& objects = Json::array(), const Json& bindings = Json::array()) {
        // The file has to exist before the scene loads, since the director refers to it by path.
        const std::string path = WriteSequence(world, "seq", sequence);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(world.Load(DirectorScene(path, objects, bindings, playerFields)));
        return Director(world);
    }
    // The binding is left out: a Probe track drives no scene object, unlike an Activation track,
    // which is refused without one.
    static Json ProbeTrack(const Json& clips) {
        return {{"name", "Probe"}, {"kind", "Probe"}, {"clips", clips}};
    }
    TestWorld world;
};

TEST_F(SequencePlayerTest, WeightsFollowEaseBlendAndHold) {
    // A: 0..4 easing in over 1 s; B: 2..6 overlapping A by 2 s (a cross-fade); C: 8..9, held after.
    const Json clips =
        Json::array({{{"name", "A"}, {"start", 0}, {"duration", 4}, {"easeIn", 1}},
                     {{"name", "B"}, {"start", 2}, {"duration", 4}},
                     {{"name", "C"}, {"start", 8}, {"duration", 1}, {"postExtrapolation", "Hold"}}});
    // The sequence lasts 12 s, so the check at 11 s falls inside it and tests the clip's hold, not
    // the player's wrap mode.
    SequencePlayer& player =
        Load({{"format", 1}, {"duration", 12}, {"tracks", {ProbeTrack(clips)}}}, {{"unscaledTime", true}});
    player.Play();
    struct Case {
        double time;
        float a, b, c;
    };
    // At 0.25 A is a quarter through its 1 s ease. The overlap runs from 2 to 4, so at 3.5 B has
    // (3.5 - 2) / 2 = 0.75 and A the remaining 0.25. At 7.0 B has ended and C has not begun, so
    // all are 0. At 11.0 C is 2 s past its end and still weighs 1.
    const Case cases[] = {{0.25, 0.25f, 0, 0}, {1.5, 1, 0, 0}, {3.0, 0.5f, 0.5f, 0}, {3.5, 0.25f, 0.75f, 0},
                          {5.0, 0, 1, 0},      {7.0, 0, 0, 0}, {8.5, 0, 0, 1},       {11.0, 0, 0, 1}};
    for (const Case& c : cases) {
        player.SetTime(c.time);
        // A zero advance evaluates the graph at the time just set without moving the clock.
        player.Advance(0.0f, 0.0f);
        ASSERT_EQ(Probe::weights.size(), 3u);
        EXPECT_NEAR(Probe::weights[0], c.a, 1e-5) << "at " << c.time;
        EXPECT_NEAR(Probe::weights[1], c.b, 1e-5) << "at " << c.time;
        EXPECT_NEAR(Probe::weights[2], c.c, 1e-5) << "at " << c.time;
    }
    EXPECT_DOUBLE_EQ(Probe::localTimes[2], 1.0);  // held at its end
}

TEST_F(SequencePlayerTest, PlaysInGameTimeUnlessUnscaledAndStopsAtTheEnd) {
    // The nested braces build JSON: a list of pairs that start with a string becomes an object,
    // and a further pair of braces around it makes an array holding that one clip.
    const Json seq = {
        {"format", 1}, {"duration", 1}, {"tracks", {ProbeTrack({{{"start", 0}, {"duration", 1}}})}}};
    for (const bool unscaled : {false, true}) {
        // Called again by hand to empty the record, so that the second pass can compare the full
        // hook list from the start.
        SetUp();
        SequencePlayer& player = Load(seq, {{"unscaledTime", unscaled}});
        Time::SetTimeScale(0.5f);
        player.Play();
        EXPECT_EQ(Probe::hooks, (std::vector<std::string>{"create", "start"}));
        world.Step(1);  // the first frame is evaluated at the start
        EXPECT_DOUBLE_EQ(player.time(), 0.0);
        world.Step(30);
        // 30 steps are 0.5 s of real time, which the time scale of 0.5 turns into 0.25 s of game
        // time.
        EXPECT_NEAR(player.time(), unscaled ? 0.5 : 0.25, 1e-4) << unscaled;
        // Enough to pass the 1 s end on either clock: 70 / 60 = 1.17 s unscaled, and 130 / 60 *
        // 0.5 = 1.08 s scaled.
        world.Step(unscaled ? 40 : 100);
        EXPECT_EQ(player.state(), SequencePlayState::Stopped) << unscaled;
        EXPECT_EQ(player.stopCount(), 1u);
        EXPECT_EQ(Probe::hooks, (std::vector<std::string>{"create", "start", "stop", "destroy"}));
        // The time scale is global and would otherwise slow the tests that run after this one.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(SequencePlayerTest, WrapModesPauseResumeAndStop) {
    const Json seq = {
        {"format", 1}, {"duration", 1}, {"tracks", {ProbeTrack({{{"start", 0}, {"duration", 1}}})}}};
    SequencePlayer& hold = Load(seq, {{"wrapMode", "Hold"}});
    hold.Play();
    // 89 / 60 = 1.48 s is past the end, yet Hold keeps the time at 1.0 and the player playing
    // until Stop is called.
    world.Step(90);
    EXPECT_TRUE(hold.isPlaying());
    EXPECT_DOUBLE_EQ(hold.time(), 1.0);
    hold.Stop();
    EXPECT_EQ(hold.state(), SequencePlayState::Stopped);

    SequencePlayer& loop = Load(seq, {{"wrapMode", "Loop"}});
    loop.Play();
    world.Step(91);  // 1.5 s after the first frame
    EXPECT_TRUE(loop.isPlaying());
    // Loop wraps the time by the duration: 1.5 s into a 1 s sequence is 0.5.
    EXPECT_NEAR(loop.time(), 0.5, 1e-4);
    loop.Pause();
    const int framesBefore = Probe::frames;
    world.Step(30);
    EXPECT_EQ(Probe::frames, framesBefore);  // a paused graph is kept but not evaluated
    EXPECT_NEAR(loop.time(), 0.5, 1e-4);
    EXPECT_EQ(loop.state(), SequencePlayState::Paused);
    loop.Play();  // resumes
    // Resuming has no extra first frame at the current time, unlike a fresh Play: 6 steps add the
    // full 0.1 s.
    world.Step(6);
    EXPECT_NEAR(loop.time(), 0.6, 1e-4);
}

TEST_F(SequencePlayerTest, SkipReportsTheClipsJumpedOverAndNeverGoesBack) {
    const Json clips = Json::array(
        {{{"start", 0}, {"duration", 2}}, {{"start", 3}, {"duration", 2}}, {{"start", 7}, {"duration", 3}}});
    SequencePlayer& player = Load({{"format", 1}, {"duration", 10}, {"tracks", {ProbeTrack(clips)}}});
    player.Play();
    world.Step(61);  // 1 s in
    player.Pause();
    player.Skip(9.9);
    EXPECT_TRUE(player.isPlaying());  // a skip resumes
    EXPECT_TRUE(player.skipping());
    EXPECT_DOUBLE_EQ(player.time(), 9.9);
    // Checked before any step, so the skip reports to the mixer within the call. The clips ending
    // at 2 and 5 lie behind 9.9, while the one from 7 to 10 is still running.
    EXPECT_EQ(Probe::hooks.back(), "skip 1 1 0");
    player.Skip(5.0);  // a second press cannot replay what was skipped
    EXPECT_DOUBLE_EQ(player.time(), 9.9);
    // 0.1 s remains and 10 steps cover 0.17 s, so the player runs off the end and stops.
    world.Step(10);
    EXPECT_EQ(player.state(), SequencePlayState::Stopped);
}

TEST_F(SequencePlayerTest, ActivationTrackShowsItsObjectDuringClipsAndRevertsAtStop) {
    const Json seq = {{"format", 1},
                      {"duration", 3},
                      {"tracks",
                       {{{"name", "Show"},
                         {"kind", "Activation"},
                         {"binding", "card"},
                         {"clips", {{{"start", 1}, {"duration", 1}}}}}}}};
    const Json objects = Json::array({{{"id", "card"}, {"name", "Card"}, {"active", false}}});
    // The track names the binding "card", and the director's bindings map that name to the object
    // with the id "card". The object starts inactive, so showing it is a real change.
    SequencePlayer& player = Load(seq, Json::object(), objects,
                                  Json::array({{{"name", "card"}, {"target", {{"object", "card"}}}}}));
    SceneObject* card = world.FindObject("Card");
    ASSERT_NE(card, nullptr);
    player.Play();
    // 29 / 60 = 0.48 s, before the clip that runs from 1 to 2.
    world.Step(30);
    EXPECT_FALSE(card->activeSelf());
    world.Step(40);  // 1.15 s
    EXPECT_TRUE(card->activeSelf());
    // 130 steps in all give 2.15 s: the clip is over but the 3 s sequence is not, so the track
    // itself hides the card, not the revert at stop.
    world.Step(60);  // past the clip
    EXPECT_FALSE(card->activeSelf());
    // Moves back into the clip so that the card is active when Stop is called; otherwise the
    // revert would change nothing.
    player.SetTime(1.5);
    world.Step(1);
    EXPECT_TRUE(card->activeSelf());
    player.Stop();  // the state before the play comes back
    EXPECT_FALSE(card->activeSelf());
}

TEST_F(SequencePlayerTest, PlayOnActivationAndSwitchingThePlayerOffStopsIt) {
    const Json seq = {
        {"format", 1}, {"duration", 5}, {"tracks", {ProbeTrack({{{"start", 0}, {"duration", 5}}})}}};
    SequencePlayer& player = Load(seq, {{"playOnActivation", true}});
    // True without a Play call: loading the scene activates the player's object, which starts it.
    EXPECT_TRUE(player.isPlaying());
    world.Step(10);
    player.sceneObject().SetActive(false);
    // Checked without a step, so switching the object off stops the player and destroys its graph
    // at once.
    EXPECT_EQ(player.state(), SequencePlayState::Stopped);
    EXPECT_EQ(Probe::hooks.back(), "destroy");
    player.sceneObject().SetActive(true);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 0.0);  // played again: instantiated afresh
}

// Every problem of a sequence file is one line naming the file, the track, the clip and the field.
TEST_F(SequencePlayerTest, BrokenSequenceFilesReportFileTrackClipAndField) {
    struct Case {
        Json sequence;
        std::string expected;
    };
    const Json good = {{"start", 0}, {"duration", 1}};
    // Errors read file, track, clip, field, and drop the clip when the problem belongs to the
    // track. For "In", 1 to 2 lies wholly within "Out", 0 to 5, so there is no partial overlap to
    // cross-fade.
    const Case cases[] = {
        {{{"format", 1}, {"tracks", {ProbeTrack({{{"name", "Fade"}, {"start", 0}, {"duration", "long"}}})}}},
         "seq.json: Probe: Fade: duration: expected a number of seconds, found a string"},
        {{{"format", 1},
          {"tracks",
           {ProbeTrack({{{"name", "Fade"}, {"start", 0}, {"duration", 1}, {"data", {{"value", true}}}}})}}},
         "seq.json: Probe: Fade: data.value: expected a number"},
        {{{"format", 1},
          {"tracks",
           {ProbeTrack({{{"name", "Fade"}, {"start", 0}, {"duration", 1}, {"data", {{"colour", 1}}}}})}}},
         "seq.json: Probe: Fade: data.colour: unknown field"},
        {{{"format", 1}, {"tracks", {{{"name", "Odd"}, {"kind", "Wobble"}, {"clips", Json::array()}}}}},
         "seq.json: Odd: kind: unknown track kind \"Wobble\""},
        {{{"format", 1}, {"tracks", {{{"name", "Show"}, {"kind", "Activation"}, {"clips", {good}}}}}},
         "seq.json: Show: binding: a Activation track binds a scene object; name its binding"},
        {{{"format", 1},
          {"tracks",
           {{{"name", "Show"},
             {"kind", "Activation"},
             {"binding", "x"},
             {"clips", {{{"name", "On"}, {"start", 0}, {"duration", 2}, {"easeIn", 1}}}}}}}},
         "seq.json: Show: On: easeIn: Activation clips do not blend"},
        {{{"format", 1},
          {"tracks",
           {ProbeTrack({{{"name", "In"}, {"start", 1}, {"duration", 1}},
                        {{"name", "Out"}, {"start", 0}, {"duration", 5}}})}}},
         "seq.json: Probe: In: start: lies entirely inside \"Out\""},
        {{{"format", 2}, {"tracks", Json::array()}}, "seq.json: (file): format: expected 1"},
        // Line breaks in the file's own names stay inside the one line, escaped.
        {{{"format", 1}, {"tracks", {{{"name", "Two\nlines"}, {"kind", "Wobble\n"}, {"clips", Json::array()}}}}},
         "seq.json: Two\\nlines: kind: unknown track kind \"Wobble\\n\""},
    };
    for (const Case& c : cases) {
        const std::string path = WriteSequence(world, "seq", c.sequence);
        std::vector<std::string> errors;
        // The second argument is the name that messages show, which keeps the real path out of the
        // expected text.
        EXPECT_EQ(SequenceAsset::LoadFile(path, "seq.json", errors), nullptr) << c.expected;
        ASSERT_FALSE(errors.empty()) << c.expected;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // may go on, and later errors in the list are not checked.
        EXPECT_EQ(errors.front().rfind(c.expected, 0), 0u) << errors.front();
    }
}

TEST_F(SequencePlayerTest, ASceneNamingABrokenSequenceDoesNotLoadAndSaysWhy) {
    const std::string path = WriteSequence(
        world, "broken",
        {{"format", 1}, {"tracks", {ProbeTrack({{{"name", "Card"}, {"start", -1}, {"duration", 1}}})}}});
    // A sequence error refuses the whole scene, as an error in the scene file would.
    EXPECT_FALSE(world.Load(DirectorScene(path, Json::array(), Json::array())));
    EXPECT_TRUE(world.log().ContainsSubstring(
        "broken.json: Probe: Card: start: must be a finite number of seconds, not negative"));
}

}  // namespace
}  // namespace hw
