#include "sfx/SimpleFXSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"

namespace hw {
namespace {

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
    EXPECT_NE(buffer[9], 0.0f);
    EXPECT_EQ(buffer[10], 0.0f);
}

TEST(SimpleFXSynthRender, LayersSumUnclippedIntoIdenticalChannels) {
    SimpleFXSynth synth;
    synth.duration = 0.1f;
    synth.layers.push_back(Constant(OscType::Sin, 440, 1));
    synth.layers.push_back(Constant(OscType::Sin, 440, 1));
    const std::vector<float> buffer = synth.RenderAudio();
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
    Random::Shared().Seed(5);
    EXPECT_EQ(synth.RenderAudio(), first);
    Random::Shared().Seed(6);
    EXPECT_NE(synth.RenderAudio(), first);
}

TEST(SimpleFXSynthRender, FilterHistoriesCarryOverToTheNextRender) {
    SimpleFXSynth synth;
    synth.duration = 0.05f;
    synth.layers.push_back(Constant(OscType::Saw, 300, 0.5f));
    synth.layers[0].filterType = FilterType::Lowpass;
    synth.layers[0].cutoffEnvelope = Curve::Linear(0, 800, 1, 800);
    const std::vector<float> first = synth.RenderAudio();
    const std::vector<float> second = synth.RenderAudio();
    EXPECT_NE(first[0], second[0]) << "the second render starts from the first one's filter state";
    EXPECT_NEAR(first.back(), second.back(), 1e-3f) << "but settles to the same sound";
}

}  // namespace
}  // namespace hw
