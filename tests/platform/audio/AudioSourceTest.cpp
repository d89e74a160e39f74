/*
 * Checks the playback state a source reports, its playing flag and its time, rather than the
 * samples it produces. Each test loads a small scene, gives a source a clip, plays it and steps
 * the world a counted number of frames. The step after Play only hands the sound over, so n steps
 * after Play leave the time at (n - 1) / 60 seconds. Pausing is global through Audio, while
 * playing, seeking and stopping go through the source.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "TestWorld.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

using audiotest::ConstantClip;

const char* kSpeaker =
    R"({"format": 1, "objects": [{"name": "Speaker", "components": [{"type": "AudioSource"}]}]})";

// A speaker holding a half-second clip (22050 frames at 44100 Hz).
AudioSource& HalfSecondSpeaker(TestWorld& world) {
    // This is EXPECT rather than ASSERT because a fatal assertion can only be used in a function
    // that returns void.
    EXPECT_TRUE(world.loaded());
    AudioSource& source = world.Find<AudioSource>("Speaker");
    source.clip = ConstantClip(0.5f, 22050);
    return source;
}

TEST(AudioSource, PlayingFlagEndsWhenTheClipEnds) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        int lastPlayingFrame;  // frames after the frame of Play; -1: still playing much later
    };
    // The clip lasts 22050 / 735 = 30 steps at pitch 1, 15 at pitch 2 and 60 at pitch 0.5. The
    // sound is still playing one step before that, which gives 29, 14 and 59.
    const Case cases[] = {
        {"plays its half second", 1.0f, false, 29},
        {"double pitch, a quarter second", 2.0f, false, 14},
        {"half pitch, a second", 0.5f, false, 59},
        {"a loop never ends", 1.0f, true, -1},
    };
    for (const Case& c : cases) {
        TestWorld world(kSpeaker);
        AudioSource& source = HalfSecondSpeaker(world);
        source.pitch = c.pitch;
        source.loop = c.loop;
        source.Play();
        EXPECT_TRUE(source.isPlaying()) << c.name << ": at once";
        // The frame of Play itself, which does not advance the time.
        world.Step(1);
        if (c.lastPlayingFrame < 0) {
            // 150 steps are 2.5 seconds, five passes through the clip, so a time that did not wrap
            // would be well past 0.5.
            world.Step(150);
            EXPECT_TRUE(source.isPlaying()) << c.name;
            EXPECT_LT(source.time(), 0.5f) << c.name << ": time wraps";
            continue;
        }
        world.Step(c.lastPlayingFrame);
        EXPECT_TRUE(source.isPlaying()) << c.name;
        world.Step(1);
        EXPECT_FALSE(source.isPlaying()) << c.name;
        EXPECT_FLOAT_EQ(source.time(), 0.0f) << c.name;
    }
}

TEST(AudioSource, TimeRunsInRealTimeAndPlayRestarts) {
    TestWorld world(kSpeaker);
    AudioSource& source = HalfSecondSpeaker(world);
    source.Play();
    world.Step(13);
    // Of the 13 steps the first hands the sound over, which leaves 12 that advance it. The 6 steps
    // at time scale 0 then bring it to 18.
    EXPECT_NEAR(source.time(), 12.0f / 60.0f, 1e-5f);
    Time::SetTimeScale(0.0f);
    world.Step(6);
    EXPECT_NEAR(source.time(), 18.0f / 60.0f, 1e-5f) << "audio ignores the time scale";
    Time::SetTimeScale(1.0f);

    source.Play();
    EXPECT_FLOAT_EQ(source.time(), 0.0f) << "Play starts over";
    world.Step(2);
    EXPECT_NEAR(source.time(), 1.0f / 60.0f, 1e-5f);
    source.SetTime(0.25f);
    world.Step(1);
    // The step after a seek reports the new position itself, not 0.25 plus a sixtieth, because the
    // seek takes effect only once that step has played.
    EXPECT_NEAR(source.time(), 0.25f, 1e-5f);
    // Stop both clears the flag and rewinds, and it does so at once, without a step.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    world.Step(3);
    EXPECT_FALSE(source.isPlaying()) << "stays stopped";
}

TEST(AudioSource, GlobalPauseHoldsPlaybackAndKeepsSoundsStartedMeanwhile) {
    TestWorld world(kSpeaker);
    AudioSource& source = HalfSecondSpeaker(world);
    Audio::SetPaused(true);
    source.Play();
    world.Step(60);
    EXPECT_TRUE(source.isPlaying()) << "a sound started during the pause is kept";
    EXPECT_FLOAT_EQ(source.time(), 0.0f) << "and waits at its start";

    Audio::SetPaused(false);
    world.Step(1);
    // The handover already took place during the pause, so this single step advances the time.
    EXPECT_NEAR(source.time(), 1.0f / 60.0f, 1e-5f) << "it starts in the frame the pause is lifted";
    // 1 + 14 steps make 15 / 60 = 0.25 seconds, half the clip. The 100 paused steps add nothing,
    // so the last 15 steps play the rest: still playing after 14, ended after one more.
    world.Step(14);
    Audio::SetPaused(true);
    world.Step(100);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 1e-5f) << "a playing sound holds where it was";
    Audio::SetPaused(false);
    world.Step(14);
    EXPECT_TRUE(source.isPlaying());
    world.Step(1);
    EXPECT_FALSE(source.isPlaying()) << "then plays its remaining quarter second";
}

TEST(AudioSource, PauseFlagAndSurvivingSoundsOutliveSceneLoads) {
    TestWorld world(kSpeaker);
    AudioSource& source = HalfSecondSpeaker(world);
    source.loop = true;
    // Needed before the load below, since the test goes on using this source after its scene has
    // been replaced.
    source.sceneObject().SurviveSceneChanges();
    source.Play();
    world.Step(5);
    Audio::SetPaused(true);
    ASSERT_TRUE(world.Load(R"({"format": 1, "objects": [{"name": "Other"}]})"));
    world.Step(2);
    EXPECT_TRUE(Audio::paused()) << "the pause is global and lasts for the run";
    Audio::SetPaused(false);
    world.Step(2);
    EXPECT_TRUE(source.isPlaying()) << "the survivor's music goes on";
    // Four of the first 5 steps advanced the time, the 2 paused ones did not, and the last 2 did:
    // 4 + 2 = 6.
    EXPECT_NEAR(source.time(), 6.0f / 60.0f, 1e-5f);
}

TEST(AudioSource, InactiveSourcesDoNotPlay) {
    TestWorld world(kSpeaker);
    AudioSource& source = HalfSecondSpeaker(world);
    source.Play();
    world.Step(3);
    world.Object("Speaker").SetActive(false);
    EXPECT_FALSE(source.isPlaying()) << "deactivation stops the sound";
    // Play on an inactive source is refused with a log message and is not remembered for later, as
    // the check after reactivation shows.
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(world.log().Contains("cannot play the audio source on Speaker: it is not active"));
    world.Object("Speaker").SetActive(true);
    world.Step(1);
    EXPECT_FALSE(source.isPlaying()) << "coming back does not resume it";

    // The source is active again by now, so the missing clip is the only thing left that can keep
    // it from playing.
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.isPlaying()) << "no clip, nothing to play";
}

TEST(AudioSource, PlayOnStartAndTheDumpShowTheFlag) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "playOnStart": true, "loop": true}]},
        {"name": "Later", "active": false, "components": [{"type": "AudioSource", "playOnStart": true}]}]})");
    ASSERT_TRUE(world.loaded());
    EXPECT_FALSE(world.Find<AudioSource>("Music").isPlaying()) << "nothing to play without a clip";

    // The clip is set while the object is still inactive, so it is there when activation triggers
    // playOnStart. Music was active from the load on and had no clip at that moment. One second of
    // sound also outlasts the single step before the dump.
    world.Find<AudioSource>("Later").clip = ConstantClip(0.1f, 44100);
    world.Object("Later").SetActive(true);
    world.Step(1);
    const Json dump = DumpState(world.engine());
    for (const Json& o : dump["objects"]) {
        if (o["path"] != "Later") continue;
        EXPECT_EQ(o["components"][0]["fields"]["isPlaying"], true);
        EXPECT_EQ(o["components"][0]["fields"]["playOnStart"], true);
    }
    EXPECT_TRUE(world.Find<AudioSource>("Later").isPlaying()) << "plays when it becomes active";
}

TEST(AudioSource, ScriptedPlayThroughAnEventHook) {
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "s", "name": "Speaker", "components": [{"type": "AudioSource"}]}]})");
    AudioSource& source = HalfSecondSpeaker(world);
    // The hook finds the methods by name and takes their arguments from a JSON array. Both calls
    // show their effect right after Invoke, without a step.
    EventHook hook;
    ASSERT_TRUE(hook.AddPersistentCall(source, "Play"));
    ASSERT_TRUE(hook.AddPersistentCall(source, "SetVolume", Json::array({0.25})));
    hook.Invoke();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
}

}  // namespace
}  // namespace hw
