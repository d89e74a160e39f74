/*
 * Feeds JSON to SfxPreset and checks the SimpleFXSynth or the error line that comes back. Parse
 * takes JSON already in memory plus a name to put in front of errors, while Load takes a path and
 * so can also fail on a file that won't open or text that isn't JSON. In both, a failure returns
 * false with one line in error and leaves the caller's synth as it was. The last test renders the
 * game's own presets, drawing noise from a shared random generator that has to be seeded before
 * each render.
 */
#include "sfx/SfxPreset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Random.h"
#include "sfx/SfxTestSupport.h"

namespace hw {
namespace {

TEST(SfxPreset, ReadsTheSynthFields) {
    const auto json = nlohmann::json::parse(R"({
        "fxName": "zap", "duration": 0.5, "playOnStart": false,
        "layers": [
          {"oscType": "PWM", "filterType": "Bandpass", "oscillatorFrequency": 880,
           "volumeEnvelope": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": -2},
                                       {"time": 0.5, "value": 0}]},
           "cutoffEnvelope": 2000, "resonanceEnvelope": {"keys": [{"time": 0, "value": 3}]}},
          {"oscType": 6},
          {}
        ]})");
    std::string error;
    SimpleFXSynth parsed;
    ASSERT_TRUE(SfxPreset::Parse(json, "zap.json", parsed, error)) << error;
    const SimpleFXSynth* synth = &parsed;
    EXPECT_EQ(synth->fxName, "zap");
    EXPECT_EQ(synth->duration, 0.5f);
    EXPECT_FALSE(synth->playOnStart);
    ASSERT_EQ(synth->layers.size(), 3u);
    const SynthLayer& first = synth->layers[0];
    EXPECT_EQ(first.oscType, OscType::PWM);
    EXPECT_EQ(first.filterType, FilterType::Bandpass);
    EXPECT_EQ(first.oscillatorFrequency.Evaluate(5.0f), 880.0f) << "a number is a constant curve";
    ASSERT_EQ(first.volumeEnvelope.keys.size(), 2u);
    EXPECT_EQ(first.volumeEnvelope.keys[0].outTangent, -2.0f);
    EXPECT_EQ(first.volumeEnvelope.keys[1].inTangent, 0.0f) << "tangents default to 0";
    // The one key sits at time 0, so asking at 0.7 checks that a curve holds its value after its
    // last key.
    EXPECT_EQ(first.resonanceEnvelope.Evaluate(0.7f), 3.0f);
    // Numbers follow the order in which the error text lists the waveforms, from Sin at 0. Random
    // is the seventh name, so 6 is the highest number accepted.
    EXPECT_EQ(synth->layers[1].oscType, OscType::Random) << "enums by number too";

    // A default-built layer is the reference for the enums, so new enum defaults need no edit
    // here. The 440 and 1 below are written out, so a new default pitch or volume fails this test.
    const SynthLayer defaults;
    const SynthLayer& empty = synth->layers[2];
    EXPECT_EQ(empty.oscType, defaults.oscType);
    EXPECT_EQ(empty.filterType, defaults.filterType);
    EXPECT_EQ(empty.oscillatorFrequency.Evaluate(0.3f), 440.0f);
    EXPECT_EQ(empty.volumeEnvelope.Evaluate(0.3f), 1.0f);
}

TEST(SfxPreset, ReportsTheFieldAndTheProblem) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    // Whole messages are compared: the name given to Parse, the path to the field with zero-based
    // indexes, then the problem. The 7 in the second layer is therefore reported at
    // layers[1].oscType. Rewording a message in SfxPreset means editing its row here.
    const Case cases[] = {
        {"unknown waveform", R"({"layers": [{"oscType": "Sqaure"}]})",
         "p.json: layers[0].oscType: unknown waveform \"Sqaure\" (expected Sin, Tan, Square, Saw, Triangle, "
         "PWM or "
         "Random)"},
        {"waveform number out of range", R"({"layers": [{}, {"oscType": 7}]})",
         "p.json: layers[1].oscType: unknown waveform 7 (expected Sin, Tan, Square, Saw, Triangle, PWM or "
         "Random)"},
        {"unknown filter", R"({"layers": [{"filterType": "Notch"}]})",
         "p.json: layers[0].filterType: unknown filter type \"Notch\" (expected PassThru, Highpass, Lowpass, "
         "Bandpass, Bandstop or Allpass)"},
        {"curve with an empty key list", R"({"layers": [{"volumeEnvelope": {"keys": []}}]})",
         "p.json: layers[0].volumeEnvelope: curve has no keys"},
        {"curve without a key list", R"({"layers": [{"cutoffEnvelope": {}}]})",
         "p.json: layers[0].cutoffEnvelope: curve has no keys"},
        {"key without a value", R"({"layers": [{"oscillatorFrequency": {"keys": [{"time": 0}]}}]})",
         "p.json: layers[0].oscillatorFrequency.keys[0].value: missing"},
        {"keys out of order",
         R"({"layers": [{"volumeEnvelope": {"keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}]})",
         "p.json: layers[0].volumeEnvelope.keys[1].time: keys must be in time order"},
        {"curve of the wrong type", R"({"layers": [{"volumeEnvelope": "loud"}]})",
         "p.json: layers[0].volumeEnvelope: expected a curve ({\"keys\": [...]}) or a number, got \"loud\""},
        {"number too large for a float", R"({"layers": [{"oscillatorFrequency": 1e39}]})",
         "p.json: layers[0].oscillatorFrequency: number 1e+39 is out of range"},
        {"negative duration", R"({"duration": -1})", "p.json: duration: must not be negative, got -1"},
        {"overlong duration", R"({"duration": 3600})",
         "p.json: duration: must be at most 600 seconds, got 3600"},
        {"duration as text", R"({"duration": "1"})", "p.json: duration: expected a number, got \"1\""},
        {"misspelt field", R"({"layers": [{"oscTyp": "Sin"}]})", "p.json: layers[0].oscTyp: unknown field"},
        {"misspelt top-level field", R"({"durration": 1})", "p.json: durration: unknown field"},
        {"layers not an array", R"({"layers": {}})", "p.json: layers: expected an array of layers, got {}"},
        {"layer not an object", R"({"layers": [3]})", "p.json: layers[0]: expected a layer object, got 3"},
        {"not an object", R"([1, 2])", "p.json: (top level): expected an object, got [1,2]"},
    };
    for (const Case& c : cases) {
        std::string error;
        SimpleFXSynth synth;
        // Marks the synth, together with its default duration of 5, as unwritten: a parser that
        // stored -1 or 3600 before checking the range would fail the last check.
        synth.fxName = "untouched";
        EXPECT_FALSE(SfxPreset::Parse(nlohmann::json::parse(c.json), "p.json", synth, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(synth.fxName, "untouched") << c.name;
        EXPECT_EQ(synth.duration, 5.0f) << c.name;
    }
}

TEST(SfxPreset, LoadNamesTheFileAndTheJsonPosition) {
    sfxtest::ScratchDir dir;
    std::string error;
    sfxtest::WriteText(dir / "broken.json", "{\n  \"duration\": 1,\n  \"layers\": [\n}\n");
    SimpleFXSynth synth;
    EXPECT_FALSE(SfxPreset::Load(dir / "broken.json", synth, error));
    EXPECT_EQ(error, (dir / "broken.json") +
                         ": line 4, column 1: syntax error while parsing value - unexpected '}'; "
                         "expected '[', '{', or a literal");

    EXPECT_FALSE(SfxPreset::Load(dir / "absent.json", synth, error));
    // error still holds the syntax message from the first load, so comparing the whole string also
    // shows that Load replaces old text instead of appending to it.
    EXPECT_EQ(error, (dir / "absent.json") + ": cannot open the file");

    sfxtest::WriteText(dir / "hum.json", R"({"duration": 0.1})");
    ASSERT_TRUE(SfxPreset::Load(dir / "hum.json", synth, error)) << error;
    EXPECT_EQ(synth.fxName, "hum") << "fxName defaults to the file's stem";
}

// Each of these used to end the process on every start that loaded the preset: an uncaught
// exception, a stack overflow while printing the value, or a 20 KB error line.
TEST(SfxPreset, HostileFilesAreOneShortLine) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;  // after "FILE: "
    };
    // Two limits set the numbers here. For nesting, 11 characters come before the brackets and the
    // object is level 1, so the 256th bracket, at column 11 + 256 = 267, opens level 257. For
    // quoting, 80 characters are kept before the ellipsis: the opening quote and 79 sevens for the
    // value, but 80 letters for the field name, which is printed without quotes.
    const Case cases[] = {
        {"a number too large for a double", R"({"duration": 1e400})",
         "line 1, column 14: number overflow parsing '1e400'"},
        {"a number too large for a float", R"({"duration": 1e300})",
         "duration: number 1e+300 is out of range"},
        {"a layer nested 100,000 deep",
         R"({"layers": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "line 1, column 267: nesting deeper than 256 levels"},
        {"a 20 KB value", R"({"duration": ")" + std::string(20000, '7') + "\"}",
         "duration: expected a number, got \"" + std::string(79, '7') + "…"},
        {"a 20 KB field name", "{\"" + std::string(20000, 'd') + "\": 1}",
         std::string(80, 'd') + "…: unknown field"},
    };
    sfxtest::ScratchDir dir;
    for (const Case& c : cases) {
        sfxtest::WriteText(dir / "p.json", c.json);
        SimpleFXSynth synth;
        synth.fxName = "untouched";
        std::string error;
        EXPECT_FALSE(SfxPreset::Load(dir / "p.json", synth, error)) << c.name;
        EXPECT_EQ(error, (dir / "p.json") + ": " + c.error) << c.name;
        EXPECT_EQ(synth.fxName, "untouched") << c.name;
    }
}

TEST(SfxPreset, GamePresetsRenderWithoutWrapAround) {
    // Save wraps values beyond ±1 around instead of clipping, so a preset that peaks past 1 crackles.
    std::size_t count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(HW_SOURCE_DIR) + "/content/sfx")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::string error;
        SimpleFXSynth synth;
        ASSERT_TRUE(SfxPreset::Load(entry.path().string(), synth, error)) << error;
        // Seeding inside the loop keeps each peak independent of the noise drawn by other presets
        // and of the order in which the folder is listed, which the standard leaves open.
        Random::Shared().Seed(1);  // the tool's default seed
        const std::vector<float> buffer = synth.RenderAudio();
        float peak = 0;
        for (float v : buffer) peak = std::max(peak, std::fabs(v));
        // Leaves a margin below 1. Layers are summed without clipping, so adding a layer or
        // raising a volume in a preset can push it over.
        EXPECT_LT(peak, 0.95f) << entry.path().filename();
        EXPECT_GT(peak, 0.1f) << entry.path().filename() << " is nearly silent";
        EXPECT_LE(synth.duration, 2.0f) << entry.path().filename() << ": game effects are short";
    }
    // Guards against a loop that checked nothing: with no .json files in the folder, everything
    // above would pass.
    EXPECT_GE(count, 15u);
}

}  // namespace
}  // namespace hw
