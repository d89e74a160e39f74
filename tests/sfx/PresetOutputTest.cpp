// Every preset of the game and of the test fixtures renders as it did when the reference renders in
// tests/fixtures/sfx/reference-renders.json were made: every 64th frame's 16-bit value (as Save
// stores it) at most one step away, and every block of 512 frames summing to within one step a frame
// of the reference's sum. Each preset is rendered twice with one synthesiser, because the filter
// histories carry over into the second render.
//
// The reference is data, not a result of the code under test: it was written once, by this test with
// HW_WRITE_SFX_REFERENCE=1 set, from the synthesiser as it was before its renderer was made faster.
// Rewrite it only when a sound is meant to change (a preset edit), never to make the test pass. A new
// preset gets its first render as its reference with HW_WRITE_SFX_REFERENCE=missing, which keeps
// every reference already there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "sfx/SfxPreset.h"
#include "sfx/SimpleFXSynth.h"

namespace hw {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kEvery = 64;   // frames between two values kept whole
constexpr std::size_t kBlock = 512;  // frames per summed block
const char* const kReference = "tests/fixtures/sfx/reference-renders.json";

std::string Source(const std::string& relative) { return std::string(HW_SOURCE_DIR) + "/" + relative; }

// The 16-bit value Save stores for `v`, before it keeps the low 16 bits (so no wrap-around here);
// not-a-number is 0 and magnitudes are capped at 2^31, which no sane sound comes near.
std::int64_t Step(float v) {
    const float scaled = v * 32767.0f;
    if (std::isnan(scaled)) return 0;
    return static_cast<std::int64_t>(std::clamp(scaled, -2147483648.0f, 2147483648.0f));
}

struct Quantised {
    std::vector<std::int64_t> left;
    bool channelsEqual = true;
};

Quantised Quantise(const std::vector<float>& buffer) {
    Quantised q;
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        q.left.push_back(Step(buffer[i]));
        // Compare bits: a not-a-number sample must be equal in both channels too.
        q.channelsEqual = q.channelsEqual && std::memcmp(&buffer[i], &buffer[i + 1], sizeof(float)) == 0;
    }
    return q;
}

Json Describe(const Quantised& q) {
    Json kept = Json::array();
    for (std::size_t i = 0; i < q.left.size(); i += kEvery) kept.push_back(q.left[i]);
    Json sums = Json::array();
    for (std::size_t start = 0; start < q.left.size(); start += kBlock) {
        std::int64_t sum = 0;
        for (std::size_t i = start; i < std::min(q.left.size(), start + kBlock); ++i) sum += q.left[i];
        sums.push_back(sum);
    }
    return Json{{"frames", q.left.size()}, {"kept", kept}, {"blockSums", sums}};
}

std::vector<std::string> Presets() {
    std::vector<std::string> found;
    for (const char* folder : {"content/sfx", "tests/fixtures/sfx"})
        for (const auto& entry : std::filesystem::directory_iterator(Source(folder)))
            if (entry.path().extension() == ".json" && entry.path().filename() != "reference-renders.json")
                found.push_back(std::string(folder) + "/" + entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// Two renders of one synthesiser, seeded as the tool seeds it.
std::vector<Quantised> RenderTwice(const std::string& preset) {
    SimpleFXSynth synth;
    std::string error;
    if (!SfxPreset::Load(Source(preset), synth, error)) throw std::runtime_error(error);
    Random::Shared().Seed(1);
    std::vector<Quantised> renders;
    renders.push_back(Quantise(synth.RenderAudio()));
    renders.push_back(Quantise(synth.RenderAudio()));
    return renders;
}

TEST(PresetOutput, EveryPresetRendersWithinOneStepOfItsReference) {
    const std::vector<std::string> presets = Presets();
    ASSERT_GE(presets.size(), 20u);
    if (const char* write = std::getenv("HW_WRITE_SFX_REFERENCE")) {
        const bool onlyMissing = std::string(write) == "missing";
        Json reference = Json::object();
        if (onlyMissing) {
            std::ifstream existing(Source(kReference));
            reference = Json::parse(existing);
        }
        for (const std::string& preset : presets) {
            if (onlyMissing && reference.contains(preset)) continue;
            Json renders = Json::array();
            for (const Quantised& q : RenderTwice(preset)) renders.push_back(Describe(q));
            reference[preset] = renders;
        }
        std::ofstream(Source(kReference)) << reference.dump() << "\n";
        GTEST_SKIP() << "wrote " << kReference;
    }
    std::ifstream in(Source(kReference));
    ASSERT_TRUE(in) << "cannot open " << kReference;
    const Json reference = Json::parse(in);
    for (const std::string& preset : presets) {
        ASSERT_TRUE(reference.contains(preset)) << preset << " has no reference render";
        const std::vector<Quantised> renders = RenderTwice(preset);
        for (std::size_t r = 0; r < renders.size(); ++r) {
            const Quantised& q = renders[r];
            const Json& want = reference[preset][r];
            const std::string what = preset + " render " + std::to_string(r + 1);
            EXPECT_TRUE(q.channelsEqual) << what;
            ASSERT_EQ(q.left.size(), want["frames"].get<std::size_t>()) << what;
            const Json& kept = want["kept"];
            std::size_t worst = 0;
            std::int64_t worstStep = 0;
            for (std::size_t i = 0; i < q.left.size(); i += kEvery) {
                const std::int64_t diff = std::llabs(q.left[i] - kept[i / kEvery].get<std::int64_t>());
                if (diff > worstStep) worstStep = diff, worst = i;
            }
            EXPECT_LE(worstStep, 1) << what << ": frame " << worst << " is " << worstStep << " steps off";
            const Json& sums = want["blockSums"];
            for (std::size_t b = 0; b * kBlock < q.left.size(); ++b) {
                std::int64_t sum = 0;
                const std::size_t end = std::min(q.left.size(), (b + 1) * kBlock);
                for (std::size_t i = b * kBlock; i < end; ++i) sum += q.left[i];
                const auto frames = static_cast<std::int64_t>(end - b * kBlock);
                ASSERT_LE(std::llabs(sum - sums[b].get<std::int64_t>()), frames)
                    << what << ": the block from frame " << b * kBlock << " drifts by more than a step a frame";
            }
        }
    }
}

}  // namespace
}  // namespace hw
