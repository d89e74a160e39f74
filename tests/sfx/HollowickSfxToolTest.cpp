// The hollowick-sfx tool, run as a program, with its WAV files checked by independent readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sfx/BQFilter.h"
#include "sfx/SfxTestSupport.h"

namespace hw {
namespace {

using sfxtest::HaveProgram;
using sfxtest::ReadPcm16;
using sfxtest::RunProgram;
using sfxtest::RunResult;
using sfxtest::ScratchDir;
using sfxtest::WriteText;

#ifdef HW_SFX_EXE
// The build passes the program's path in HW_SFX_EXE. Without it kTool is empty and SetUp skips the
// tests.
const std::string kTool = HW_SFX_EXE;
#else
const std::string kTool;
#endif

// A quarter second of a 220 Hz saw, optionally through a fixed low pass.
std::string SawPreset(const std::string& filter) {
    // The filter text is pasted in right after the volume, inside the layer's object, so it must
    // be empty or begin with a comma.
    return R"({"fxName": "saw", "duration": 0.25, "layers": [{"oscType": "Saw", "oscillatorFrequency": 220,
               "volumeEnvelope": 0.4)" +
           filter + "}]}";
}

// Runs the real program on files in a scratch folder. googletest builds a new fixture object for
// each test, so each one starts with its own folder.
class HollowickSfxTool : public ::testing::Test {
protected:
    void SetUp() override {
        if (kTool.empty()) GTEST_SKIP() << "hollowick-sfx is not built";
    }

    // Hands the result back unchecked, because some tests expect a failure. The extra arguments go
    // after the output path, for options such as --trim.
    RunResult Render(const std::string& preset, const std::string& output,
                     std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {kTool, "render", preset, "-o", output};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return RunProgram(argv);
    }

    ScratchDir dir;
};

TEST_F(HollowickSfxTool, WritesAWavThatPythonAndSoxRead) {
    WriteText(dir / "saw.json", SawPreset(""));
    const RunResult run = Render(dir / "saw.json", dir / "saw.wav");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 0.25 s at 44100 Hz is 11025 frames; one frame holds both channels.
    EXPECT_EQ(run.out, (dir / "saw.wav") + ": 11025 frames, 0.250 s\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"saw.json", "saw.wav"}))
        << "no temporary file is left";

    if (HaveProgram("python3")) {
        const RunResult py =
            RunProgram({"python3", "-c",
                        "import sys, wave\n"
                        "w = wave.open(sys.argv[1], 'rb')\n"
                        "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),"
                        " w.getcomptype())\n",
                        dir / "saw.wav"});
        EXPECT_EQ(py.exitCode, 0) << py.err;
        EXPECT_EQ(py.out, "2 2 44100 11025 NONE\n");
    }
    if (HaveProgram("sox")) {
        const RunResult info = RunProgram({"sox", "--i", dir / "saw.wav"});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        for (const char* line :
             {"Channels       : 2", "Sample Rate    : 44100", "Precision      : 16-bit",
              "Duration       : 00:00:00.25 = 11025 samples", "Sample Encoding: 16-bit Signed Integer PCM"}) {
            EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
        }
    }
    // The skip comes last so that the tool's own checks and those of whichever reader is installed
    // have already run.
    if (!HaveProgram("python3") || !HaveProgram("sox")) GTEST_SKIP() << "sox or python3 missing";
}

// The tool renders the same saw dry and filtered, sox filters the dry file with the coefficients
// BQFilter computes for the same cutoff and q, and the two filtered files are compared sample by
// sample.
TEST_F(HollowickSfxTool, LowPassMatchesSoxBiquadWithTheSameCoefficients) {
    if (!HaveProgram("sox")) GTEST_SKIP() << "sox missing";
    WriteText(dir / "dry.json", SawPreset(""));
    WriteText(dir / "wet.json", SawPreset(R"(, "filterType": "Lowpass", "cutoffEnvelope": 1500,
                                           "resonanceEnvelope": 0.7071)"));
    ASSERT_EQ(Render(dir / "dry.json", dir / "dry.wav").exitCode, 0);
    ASSERT_EQ(Render(dir / "wet.json", dir / "wet.wav").exitCode, 0);

    BQFilter filter;
    filter.SetLowPass(1500, 0.7071f);
    // Nine significant digits are enough to bring a float back exactly.
    auto number = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    // -D turns off dither, which would add noise to the comparison. sox takes three feed-forward
    // and then three feedback terms; the 1 is the leading feedback term that BQFilter has already
    // divided out.
    const RunResult sox =
        RunProgram({"sox", "-D", dir / "dry.wav", dir / "sox.wav", "biquad", number(filter.a0),
                    number(filter.a1), number(filter.a2), "1", number(filter.a3), number(filter.a4)});
    ASSERT_EQ(sox.exitCode, 0) << sox.err;

    const std::vector<std::int16_t> ours = ReadPcm16(dir / "wet.wav");
    const std::vector<std::int16_t> theirs = ReadPcm16(dir / "sox.wav");
    ASSERT_EQ(ours.size(), 22050u);
    ASSERT_EQ(theirs.size(), ours.size());
    int worst = 0;
    double energy = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // sox starts from samples already cut to 16 bits, so a few steps of difference are allowed
        // instead of none.
        worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        energy += static_cast<double>(ours[i]) * ours[i];
    }
    EXPECT_LE(worst, 3) << "16-bit steps apart at worst";
    // Two silent files would also agree, so the root mean square must be well above 0.
    EXPECT_GT(std::sqrt(energy / ours.size()), 1000.0) << "the comparison is not of silence";
}

// Two keys at the same time make the volume jump, so the one-second sound is loud only from 0.25 s
// to 0.5 s: 11025 of its 44100 frames.
TEST_F(HollowickSfxTool, TrimRemovesSilenceAtBothEnds) {
    WriteText(dir / "blip.json",
              R"({"duration": 1, "layers": [{"oscType": "Square", "oscillatorFrequency": 441,
        "volumeEnvelope": {"keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 0},
                                    {"time": 0.25, "value": 0.5}, {"time": 0.5, "value": 0.5},
                                    {"time": 0.5, "value": 0}]}}]})");
    const RunResult run = Render(dir / "blip.json", dir / "blip.wav", {"--trim", "0.001"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::int16_t> samples = ReadPcm16(dir / "blip.wav");
    ASSERT_EQ(samples.size() % 2, 0u) << "whole stereo frames";
    EXPECT_NEAR(static_cast<double>(samples.size()) / 2, 11025, 5) << "a quarter second of sound is left";
    // A sample louder than 0.001 is stored with a magnitude of at least 32, so a loud value at
    // either end cannot turn into 0.
    EXPECT_NE(samples.front(), 0);
    EXPECT_NE(samples.back(), 0);

    WriteText(dir / "quiet.json", R"({"duration": 0.1, "layers": [{"volumeEnvelope": 0}]})");
    // With a threshold of 0 only exact zeros are silent; there is nothing else here, so just the
    // 44-byte header remains. Untrimmed, 0.1 s would take 44 + 4410 * 4 = 17684 bytes.
    ASSERT_EQ(Render(dir / "quiet.json", dir / "quiet.wav", {"--trim", "0"}).exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(dir / "quiet.wav"), 44u) << "all silence trims to an empty file";
}

TEST_F(HollowickSfxTool, RandomLayersFollowTheSeed) {
    WriteText(dir / "noise.json",
              R"({"duration": 0.05, "layers": [{"oscType": "Random", "volumeEnvelope": 0.5}]})");
    ASSERT_EQ(Render(dir / "noise.json", dir / "a.wav").exitCode, 0);
    ASSERT_EQ(Render(dir / "noise.json", dir / "b.wav").exitCode, 0);
    // Without this run a tool that ignored --seed would pass.
    ASSERT_EQ(Render(dir / "noise.json", dir / "c.wav", {"--seed", "2"}).exitCode, 0);
    EXPECT_EQ(ReadPcm16(dir / "a.wav"), ReadPcm16(dir / "b.wav"));
    EXPECT_NE(ReadPcm16(dir / "a.wav"), ReadPcm16(dir / "c.wav"));
}

// A broken preset gives exit code 2, one line on stderr with the path and the place, and no WAV
// file. In the nested case the bracket is level 1, so the brace at column 257 opens level 257, one
// over the limit.
TEST_F(HollowickSfxTool, BadPresetsExitWithTwoAndOneLine) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    const Case cases[] = {
        {"unknown waveform", R"({"layers": [{"oscType": "Noise"}]})", "layers[0].oscType: unknown waveform"},
        {"curve without keys", R"({"layers": [{"volumeEnvelope": {"keys": []}}]})",
         "layers[0].volumeEnvelope: curve has no keys"},
        {"negative duration", R"({"duration": -0.5})", "duration: must not be negative"},
        {"bad JSON", R"({"duration": 1,})", "line 1, column 16: syntax error"},
        {"a number too large", R"({"duration": 1e400})",
         "line 1, column 14: number overflow parsing '1e400'"},
        {"nested 100,000 deep", "[" + std::string(100000, '{') + "}",
         "line 1, column 257: nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        WriteText(dir / "bad.json", c.json);
        const RunResult run = Render(dir / "bad.json", dir / "bad.wav");
        EXPECT_EQ(run.exitCode, 2) << c.name;
        // rfind with position 0 can match only at the start, so this asks for a prefix; the tool
        // may add details after it, such as the value it got.
        EXPECT_EQ(run.err.rfind((dir / "bad.json") + ": " + c.error, 0), 0u) << c.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.wav")) << c.name;
    }
}

TEST_F(HollowickSfxTool, BadArgumentsExitWithTwo) {
    WriteText(dir / "ok.json", SawPreset(""));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play"},
        {"render"},
        {"render", dir / "ok.json"},
        {"render", dir / "ok.json", "-o"},
        {"render", dir / "ok.json", "-o", dir / "x.wav", "--trim", "loud"},
        {"render", dir / "ok.json", "-o", dir / "x.wav", "--trim", "-1"},
        {"render", dir / "ok.json", "-o", dir / "x.wav", "--seed", "-3"},
        {"render", dir / "ok.json", "-o", dir / "x.wav", "--louder"},
        {"render", dir / "ok.json", dir / "ok.json", "-o", dir / "x.wav"},
        {"render", dir / "absent.json", "-o", dir / "x.wav"},
    };
    for (const auto& args : cases) {
        // Render cannot be used, since several cases lack the arguments it fills in.
        std::vector<std::string> argv = {kTool};
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult run = RunProgram(argv);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.exitCode, 2) << joined;
        EXPECT_FALSE(run.err.empty()) << joined;
    }
    // Only the preset may be left, so none of the runs wrote x.wav.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ok.json"}));
}

TEST_F(HollowickSfxTool, UnwritableOutputExitsWithOneAndLeavesNothing) {
    WriteText(dir / "ok.json", SawPreset(""));
    // Exit code 1 stands for output that cannot be written, where bad presets and arguments give
    // 2.
    RunResult run = Render(dir / "ok.json", dir / "no/such/folder/out.wav");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "hollowick-sfx: cannot write " + (dir / "no/such/folder/out.wav") +
                           ": No such file or directory\n");

    // The target is a folder: the sound is written beside it, then cannot replace it.
    std::filesystem::create_directory(dir / "taken.wav");
    run = Render(dir / "ok.json", dir / "taken.wav");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write " + (dir / "taken.wav")), std::string::npos) << run.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ok.json", "taken.wav"}))
        << "no temporary file is left";
    EXPECT_TRUE(std::filesystem::is_empty(dir / "taken.wav"));
}

TEST_F(HollowickSfxTool, FailedWriteKeepsTheEarlierFile) {
    // A file size limit makes the write fail part way (EFBIG; the signal it raises is ignored).
    WriteText(dir / "ok.json", SawPreset(""));
    WriteText(dir / "out.wav", "earlier take");
    // The first sh after the script is $0, and exec replaces the shell with the tool, which
    // inherits the limit and the ignored signal. 16 blocks are at most 16 KiB, while the sound
    // needs 44 + 11025 * 4 = 44144 bytes.
    const RunResult run = RunProgram({"sh", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$@\"", "sh", kTool,
                                      "render", dir / "ok.json", "-o", dir / "out.wav"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "hollowick-sfx: cannot write " + (dir / "out.wav") + ": File too large\n");
    // The old content must survive, so the new sound may replace the target only once it is
    // complete.
    EXPECT_EQ(sfxtest::Slurp(dir / "out.wav"), "earlier take");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"ok.json", "out.wav"})) << "no temporary file is left";
}

TEST_F(HollowickSfxTool, ListsThePresetsWithTheirDurations) {
    const RunResult run = RunProgram({kTool, "list", std::string(HW_SOURCE_DIR) + "/content/sfx"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name :
         {"jump", "air_jump", "land", "footstep", "staff_swing", "staff_hit", "hurt", "coin", "battery",
          "creature_bite", "spit", "explosion", "button_click", "star", "mission_complete"}) {
        EXPECT_NE(run.out.find(std::string(name) + " "), std::string::npos) << name;
    }
    EXPECT_NE(run.out.find("explosion              1.600 s  3 layers\n"), std::string::npos) << run.out;
    EXPECT_EQ(RunProgram({kTool, "list"}).out, run.out) << "content/sfx is the default folder";

    WriteText(dir / "a.json", R"({"duration": 0.5})");
    WriteText(dir / "b.json", R"({"duration": -2})");
    // One bad preset does not stop the listing: a is still printed to stdout, b is reported on
    // stderr, and the exit code is 2.
    const RunResult mixed = RunProgram({kTool, "list", dir.path().string()});
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_EQ(mixed.out, "a                      0.500 s  0 layers\n");
    EXPECT_EQ(mixed.err, (dir / "b.json") + ": duration: must not be negative, got -2\n");
}

}  // namespace
}  // namespace hw
