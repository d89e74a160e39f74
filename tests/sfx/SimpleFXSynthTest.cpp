/*
 * Tests synths at three levels: rendered directly into a buffer, run as components in a TestWorld
 * scene, and rendered for an AudioSource whose clip field names a preset file. Buffers are
 * interleaved stereo at 44100 frames per second, so one second is 88200 floats. Two things are
 * shared between synths. One is the random generator, which noise and start delays draw from, so
 * its seed and the order of draws decide the results. The other is the set of clips cached by
 * fxName, so the scene tests don't reuse each other's names.
 */
#include "sfx/SimpleFXSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/scene/StateDump.h"
#include "sfx/SfxPreset.h"

namespace hw {
namespace {

// Builds a layer with steady pitch and volume, so a render depends on the wave and on what the
// test adds. Both keys of each curve hold the same value, which makes the slope between them 0.
SynthLayer Constant(OscType type, float hz, float volume) {
    SynthLayer layer;
    layer.oscType = type;
    layer.oscillatorFrequency = Curve::Linear(0, hz, 1, hz);
    layer.volumeEnvelope = Curve::Linear(0, volume, 1, volume);
    return layer;
}

float Peak(const std::vector<float>& buffer) {
    float peak = 0;
    for (float v : buffer) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(SimpleFXSynthRender, LengthsFollowTheDuration) {
    struct Case {
        const char* name;
        float duration;
        std::size_t floats;
        std::size_t frames;
    };
    // Floats are duration × 88200 rounded down, and frames are half of that, rounded down again:
    // 11.5 / 88200 gives 11 floats but 5 frames. The extra half keeps float rounding from tipping
    // the product below 11. Converting -88200 or NAN to an unsigned size is undefined in C++, so
    // those rows pin the result to 0.
    const Case cases[] = {
        {"one second", 1.0f, 88200, 44100},           {"the default five seconds", 5.0f, 441000, 220500},
        {"an odd float count", 11.5f / 88200, 11, 5}, {"zero", 0.0f, 0, 0},
        {"negative renders nothing", -1.0f, 0, 0},    {"not a number renders nothing", NAN, 0, 0},
    };
    for (const Case& c : cases) {
        SimpleFXSynth synth;
        synth.duration = c.duration;
        synth.layers.push_back(Constant(OscType::Square, 440, 0.5f));
        EXPECT_EQ(synth.RenderAudio().size(), c.floats) << c.name;
        EXPECT_EQ(SimpleFXSynth::ClipFrames(c.duration), c.frames) << c.name;
    }
}

TEST(SimpleFXSynthRender, NoLayersIsSilence) {
    SimpleFXSynth synth;
    const std::vector<float> buffer = synth.RenderAudio();
    EXPECT_EQ(buffer.size(), 441000u);
    EXPECT_EQ(Peak(buffer), 0.0f);
}

TEST(SimpleFXSynthRender, OddLengthLeavesTheLastSlotEmpty) {
    SimpleFXSynth synth;
    synth.duration = 11.5f / 88200;
    synth.layers.push_back(Constant(OscType::Square, 440, 0.5f));
    const std::vector<float> buffer = synth.RenderAudio();
    ASSERT_EQ(buffer.size(), 11u);
    // Slots 0 to 9 hold the five whole frames, so slot 9 is the right channel of the last one.
    // Slot 10 would be a left sample without a partner.
    EXPECT_NE(buffer[9], 0.0f);
    EXPECT_EQ(buffer[10], 0.0f);
}

TEST(SimpleFXSynthRender, LayersSumUnclippedIntoIdenticalChannels) {
    SimpleFXSynth synth;
    synth.duration = 0.1f;
    synth.layers.push_back(Constant(OscType::Sin, 440, 1));
    synth.layers.push_back(Constant(OscType::Sin, 440, 1));
    const std::vector<float> buffer = synth.RenderAudio();
    // Two equal sines at full volume add up to 2 at the crest. The tolerance allows for samples
    // that fall just beside it, at about 100 samples per cycle.
    EXPECT_NEAR(Peak(buffer), 2.0f, 0.01f);
    for (std::size_t i = 0; i < buffer.size(); i += 2)
        ASSERT_EQ(buffer[i], buffer[i + 1]) << "frame " << i / 2;
}

TEST(SimpleFXSynthRender, RandomLayersRepeatWithTheSeed) {
    SimpleFXSynth synth;
    synth.duration = 0.05f;
    synth.layers.push_back(Constant(OscType::Random, 440, 1));
    Random::Shared().Seed(5);
    const std::vector<float> first = synth.RenderAudio();
    // A render moves the shared generator on, so without this line the second one would carry on
    // with later numbers.
    Random::Shared().Seed(5);
    EXPECT_EQ(synth.RenderAudio(), first);
    Random::Shared().Seed(6);
    EXPECT_NE(synth.RenderAudio(), first);
}

// The random layers draw in frame order, taking turns in layer order within a frame, however the
// render is organised: the same as summing Sample frame by frame.
TEST(SimpleFXSynthRender, SeveralRandomLayersDrawInTurnEachFrame) {
    SimpleFXSynth synth;
    synth.duration = 0.02f;  // 882 frames: several blocks and a partial one
    // The noise volumes differ so that a swapped draw changes the sum: noise values 0.4 and 0.8
    // give 0.5 × 0.4 + 0.25 × 0.8 = 0.4 in layer order, but 0.5 when exchanged.
    synth.layers.push_back(Constant(OscType::Random, 440, 0.5f));
    synth.layers.push_back(Constant(OscType::Saw, 300, 0.2f));
    synth.layers.push_back(Constant(OscType::Random, 440, 0.25f));
    synth.layers.push_back(Constant(OscType::Random, 440, 0.125f));
    // Copied before the render, because sampling changes a layer's own state and both sums have to
    // start from the same one.
    std::vector<SynthLayer> byFrame = synth.layers;
    Random::Shared().Seed(9);
    const std::vector<float> rendered = synth.RenderAudio();
    Random::Shared().Seed(9);
    ASSERT_EQ(rendered.size(), 2u * 882u);
    for (std::size_t i = 0; i < 882; ++i) {
        float s = 0.0f;
        // The comparison below is exact, so floats must be added in the render's order: from 0,
        // layer by layer. The argument stays the same because each call moves the layer on by one
        // frame itself.
        for (SynthLayer& layer : byFrame) s += layer.Sample(synth.duration);
        ASSERT_EQ(rendered[2 * i], s) << "frame " << i;
    }
    // A render takes exactly as many numbers as the frame-by-frame sum: the next draw agrees.
    const float afterFrames = Random::Shared().Value();
    // The loop above has used the generator since the first render, so the count is checked by
    // seeding and rendering once more.
    Random::Shared().Seed(9);
    synth.RenderAudio();
    EXPECT_EQ(Random::Shared().Value(), afterFrames);
}

TEST(SimpleFXSynthRender, FilterHistoriesCarryOverToTheNextRender) {
    SimpleFXSynth synth;
    synth.duration = 0.05f;
    synth.layers.push_back(Constant(OscType::Saw, 300, 0.5f));
    synth.layers[0].filterType = FilterType::Lowpass;
    synth.layers[0].cutoffEnvelope = Curve::Linear(0, 800, 1, 800);
    const std::vector<float> first = synth.RenderAudio();
    const std::vector<float> second = synth.RenderAudio();
    // Compares the first samples, where leftover filter state still shows; by the last of the 2205
    // frames it has faded to within 0.001.
    EXPECT_NE(first[0], second[0]) << "the second render starts from the first one's filter state";
    EXPECT_NEAR(first.back(), second.back(), 1e-3f) << "but settles to the same sound";
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

// A scene of synthesisers; `synths` is the JSON of each object's SimpleFXSynth fields.
std::string SynthScene(const std::vector<std::pair<std::string, std::string>>& synths) {
    std::string objects;
    for (const auto& [name, fields] : synths) {
        if (!objects.empty()) objects += ",";
        // Names and fields are pasted in unescaped, so they must already be valid JSON text, and
        // empty fields would leave a trailing comma. Each object gets an AudioSource because a
        // synth without one makes no clip.
        objects += R"({"id": ")" + name + R"(", "name": ")" + name +
                   R"(", "components": [{"type": "AudioSource"}, {"type": "SimpleFXSynth", )" + fields + "}]}";
    }
    return R"({"format": 1, "name": "Synths", "objects": [)" + objects + "]}";
}

TEST(SimpleFXSynthComponent, RendersItsClipWhenEnabled) {
    TestWorld world(SynthScene({{"Zapper", R"("fxName": "test-zap", "duration": 0.05, "playOnStart": false,
        "layers": [{"oscType": "Square", "oscillatorFrequency": 660, "volumeEnvelope": 0.3,
                    "filterType": "Lowpass", "cutoffEnvelope": {"keys": [{"time": 0, "value": 3000},
                                                                       {"time": 1, "value": 300}]},
                    "resonanceEnvelope": 2}])"}}));
    ASSERT_TRUE(world.loaded());
    const SimpleFXSynth& synth = world.Find<SimpleFXSynth>("Zapper");
    ASSERT_EQ(synth.layers.size(), 1u);
    EXPECT_EQ(synth.layers[0].oscType, OscType::Square);
    EXPECT_EQ(synth.layers[0].filterType, FilterType::Lowpass);

    // playOnStart is false and no frame has been stepped, so the clip has to come from the
    // component being enabled during the load.
    const auto clip = synth.clip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Zapper") << "named after the scene object";
    EXPECT_EQ(clip->samples(), 2205u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(SimpleFXSynth::CachedClip("test-zap"), clip);

    SimpleFXSynth alone;  // the same fields, rendered without the engine
    alone.duration = synth.duration;
    alone.layers.push_back(SynthLayer());
    alone.layers[0].oscType = OscType::Square;
    alone.layers[0].oscillatorFrequency = Curve::Constant(660);
    alone.layers[0].volumeEnvelope = Curve::Constant(0.3f);
    alone.layers[0].filterType = FilterType::Lowpass;
    alone.layers[0].cutoffEnvelope = Curve::Linear(0, 3000, 1, 300);
    // The scene's keys give no tangents, and those read as 0, so its cutoff eases out of 3000 and
    // into 300. Linear makes a straight slope of -2700 per unit of time, so its tangents are
    // flattened here to give the same curve.
    alone.layers[0].cutoffEnvelope.keys[0].inTangent = alone.layers[0].cutoffEnvelope.keys[0].outTangent = 0;
    alone.layers[0].cutoffEnvelope.keys[1].inTangent = alone.layers[0].cutoffEnvelope.keys[1].outTangent = 0;
    alone.layers[0].resonanceEnvelope = Curve::Constant(2);
    const std::vector<float> expected = alone.RenderAudio();
    // No layer uses noise, so the renders match without seeding. The expected buffer has 0.05 ×
    // 88200 = 4410 floats, which is the clip's 2205 frames times 2 channels.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), clip->data().begin())) << "sample for sample";
}

TEST(SimpleFXSynthComponent, FirstSynthOfANameDecidesItsSound) {
    TestWorld world(SynthScene({
        {"First", R"("fxName": "test-shared", "duration": 0.02, "playOnStart": false,
                     "layers": [{"oscType": "Sin", "oscillatorFrequency": 440}])"},
        {"Second", R"("fxName": "test-shared", "duration": 0.5, "playOnStart": false,
                      "layers": [{"oscType": "Saw", "oscillatorFrequency": 100}])"},
        {"Other", R"("fxName": "test-other", "duration": 0.02, "playOnStart": false)"},
    }));
    ASSERT_TRUE(world.loaded());
    SimpleFXSynth& first = world.Find<SimpleFXSynth>("First");
    SimpleFXSynth& second = world.Find<SimpleFXSynth>("Second");
    const SimpleFXSynth& other = world.Find<SimpleFXSynth>("Other");
    EXPECT_EQ(second.clip(), first.clip()) << "the second plays the first one's sound";
    EXPECT_EQ(second.clip()->name(), "First");
    // The first synth's 0.02 × 44100 = 882 frames; the second's own 0.5 seconds would give 22050.
    EXPECT_EQ(second.clip()->samples(), 882u);
    EXPECT_NE(other.clip(), first.clip());
    EXPECT_EQ(Peak(std::vector<float>(other.clip()->data().begin(), other.clip()->data().end())), 0.0f)
        << "no layers is silence";

    const auto kept = first.clip();
    first.SetEnabled(false);
    first.SetEnabled(true);
    second.Play();
    EXPECT_EQ(first.clip(), kept) << "enabling again reuses the cached clip";
    EXPECT_EQ(second.clip(), kept);
}

TEST(SimpleFXSynthComponent, PlaysAfterARandomDelayOfUpToTwoSeconds) {
    TestWorld silent(
        SynthScene({{"Silent", R"("fxName": "test-quiet", "duration": 0.01, "playOnStart": false)"}}));
    ASSERT_TRUE(silent.loaded());
    silent.Step(1);
    EXPECT_EQ(silent.engine().runningRoutineCount(), 0u) << "nothing waits to play";

    // The world is seeded with 1 and the delay is the first draw: 2u seconds of game time.
    const float delay = 2.0f * Random(1).Value();
    // Keeps framesBefore positive: a delay above 0.1 seconds gives at least 6 - 1 = 5 frames.
    ASSERT_GT(delay, 0.1f);
    TestWorld waits(
        SynthScene({{"Waits", R"("fxName": "test-wait", "duration": 0.01, "playOnStart": true)"}}));
    ASSERT_TRUE(waits.loaded());
    // At 60 frames per second this stops short of the delay: 0.75 seconds is 45 frames, so the
    // world runs 44. The three steps further down then reach frame 47, past the due time with room
    // for rounding.
    const int framesBefore = static_cast<int>(delay * 60.0f) - 1;
    waits.Step(framesBefore);
    EXPECT_EQ(waits.engine().runningRoutineCount(), 1u)
        << "still waiting after " << framesBefore << " frames";
    EXPECT_FALSE(waits.Find<AudioSource>("Waits").isPlaying());
    waits.Step(3);
    EXPECT_EQ(waits.engine().runningRoutineCount(), 0u) << "played after " << delay << " s";
    EXPECT_TRUE(waits.Find<AudioSource>("Waits").isPlaying()) << "the clip went to the object's own source";
    EXPECT_EQ(waits.Find<AudioSource>("Waits").clip, waits.Find<SimpleFXSynth>("Waits").clip());
}

TEST(SimpleFXSynthComponent, WithoutAnAudioSourceNothingIsMadeOrPlayed) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Mute", "components": [
        {"type": "SimpleFXSynth", "fxName": "test-mute", "duration": 0.01, "playOnStart": false}]}]})");
    ASSERT_TRUE(world.loaded());
    SimpleFXSynth& synth = world.Find<SimpleFXSynth>("Mute");
    // With playOnStart off, this call is the one request for sound, and it has to do nothing. The
    // cache is checked as well, since a clip stored under this name would be handed to later
    // synths.
    synth.Play();
    world.Step(2);
    EXPECT_FALSE(synth.clip());
    EXPECT_FALSE(SimpleFXSynth::CachedClip("test-mute"));
}

}  // namespace
}  // namespace hw

namespace hw {
namespace {

TEST(PresetClips, AClipFieldNamingAPresetGetsItsRenderedSound) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sfx/jump.json"}]}]})");
    ASSERT_TRUE(world.loaded());
    const auto& clip = world.Find<AudioSource>("Speaker").clip;
    ASSERT_TRUE(clip);
    SimpleFXSynth preset;
    std::string error;
    ASSERT_TRUE(SfxPreset::Load(HW_SOURCE_DIR "/content/sfx/jump.json", preset, error)) << error;
    EXPECT_EQ(clip->samples(), SimpleFXSynth::ClipFrames(preset.duration));
    EXPECT_EQ(clip->channels(), 2);
    float peak = 0;
    for (float v : clip->data()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << "the preset was rendered, not left silent";
    const Json dump = DumpState(world.engine());
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["clip"], "sfx/jump.json")
        << "dumps name content assets by their content path";

    // A preset that can't be read fails the whole load, and the log names the object, component
    // and field that asked for it.
    TestWorld broken(R"({"format": 1, "objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sfx/no_such_sound.json"}]}]})");
    EXPECT_FALSE(broken.loaded());
    EXPECT_TRUE(broken.log().ContainsSubstring("Speaker: AudioSource.clip:"));
}


// What loading a preset clip leaves behind: the clip, and the shared random source moved on by
// what its noise drew.
struct LoadedPreset {
    std::vector<float> samples;
    // With equal seeds, an equal next number shows that the generator was left at the same point.
    std::uint32_t nextRandom = 0;
    bool readyAtLoad = false;
};

// Loads a scene with one speaker and records what the load left behind. The order matters: asking
// for the data makes the samples, so readiness and the next random number have to be read first.
// The samples are copied out because the world that holds the AudioSource is gone on return.
LoadedPreset LoadPresetClip(const std::string& preset, std::uint64_t seed) {
    TestWorldOptions options;
    options.seed = seed;
    TestWorld world(R"({"format": 1, "objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": ")" + preset + R"("}]}]})", options);
    EXPECT_TRUE(world.loaded()) << preset;
    LoadedPreset loaded;
    const auto& clip = world.Find<AudioSource>("Speaker").clip;
    loaded.readyAtLoad = clip->samplesReady();
    loaded.nextRandom = Random::Shared().NextUInt();  // before the samples are made
    const auto data = clip->data();
    loaded.samples.assign(data.begin(), data.end());
    return loaded;
}

TEST(PresetClips, AreReadAtLoadRenderedLaterAndSoundAsARenderAtLoadWould) {
    // One preset without noise, one with a single noise layer, one with two.
    const char* presets[] = {"jump", "footstep", "explosion"};
    for (const std::string name : presets) {
        const std::string file = "sfx/" + name + ".json";
        const LoadedPreset first = LoadPresetClip(file, 7);
        EXPECT_FALSE(first.readyAtLoad) << name << ": loading does not wait for the sound";
        const LoadedPreset second = LoadPresetClip(file, 7);
        EXPECT_EQ(first.samples, second.samples) << name << ": the same sound on every run";
        EXPECT_EQ(first.nextRandom, second.nextRandom) << name;

        // As the render made while loading did: the noise drawn at the load, from the run's seed.
        SimpleFXSynth synth;
        std::string error;
        const std::string path = HW_SOURCE_DIR "/content/sfx/" + name + ".json";
        ASSERT_TRUE(SfxPreset::Load(path, synth, error)) << error;
        // Has to equal the seed given to LoadPresetClip and come before the render, so that both
        // draw the same run of numbers.
        Random::Shared().Seed(7);
        std::vector<float> expected = synth.RenderAudio();
        EXPECT_EQ(Random::Shared().NextUInt(), first.nextRandom) << name << ": the same numbers were drawn";
        // A clip counts whole frames while a render may end in an odd float, such as 11 floats for
        // 5 frames, so the render is brought to the clip's length first.
        expected.resize(first.samples.size(), 0.0f);
        EXPECT_EQ(first.samples, expected) << name;
    }
}

TEST(PresetClips, ABrokenPresetIsOneLineNamingTheFile) {
    TestWorld world;
    const std::string preset = world.dataDir() + "/typo.json";
    std::ofstream(preset) << R"({"duration": 0.2, "layers": [{"oscType": "Sqare"}]})";
    EXPECT_FALSE(world.Load(R"({"format": 1, "objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": ")" + preset + R"("}]}]})"));
    std::size_t lines = 0;
    for (const LogEntry& entry : world.log().entries()) {
        // Other lines may be logged too; those that mention the file are counted, and there must
        // be exactly one.
        if (entry.text.find("typo.json") == std::string::npos) continue;
        ++lines;
        EXPECT_NE(entry.text.find(preset + ": layers[0].oscType: unknown waveform \"Sqare\""), std::string::npos)
            << entry.text;
        EXPECT_EQ(entry.text.find('\n'), std::string::npos);
    }
    EXPECT_EQ(lines, 1u);
}

}  // namespace
}  // namespace hw
