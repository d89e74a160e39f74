/*
 * Checks the WAV decoder against hand-built byte strings, against sox, and through scene loading.
 * In-memory cases go through ParseText, which yields a clip or a null pointer plus a reason, and
 * Values copies the samples out for comparison. The rejection cases compare whole messages, so
 * rewording one in the reader means changing it here too. The last two tests work on files in a
 * scratch directory, and the final one lets a TestWorld resolve clip paths found in scene content.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "AudioTestSupport.h"
#include "TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavReader.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

using audiotest::Int16Samples;
using audiotest::WavBytes;

// The bytes are viewed in place, not copied, so the span is valid only while `bytes` lives, which
// covers the call. On failure the result is null and `problem` holds the reason.
std::shared_ptr<AudioClip> ParseText(const std::string& bytes, std::string& problem) {
    return WavReader::Parse(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                            "clip", problem);
}

std::vector<float> Values(const AudioClip& clip) {
    return {clip.data().begin(), clip.data().end()};
}

std::string FloatBytes(const std::vector<float>& values) {
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());  // little-endian machine, as WAV is
    return out;
}

TEST(WavReader, DecodesEveryEncodingToFloats) {
    struct Case {
        const char* name;
        std::string file;
        int channels;
        int rate;
        std::vector<float> values;
    };
    // Integers are divided by half their range: 16384 / 32768 is 0.5, and the 24-bit bytes 00 00
    // 40 are 0x400000, again 0.5. Unsigned 8-bit is centred on 128 first, so 0xC0 gives (192 -
    // 128) / 128 = 0.5. Byte strings holding zeros carry an explicit length, because a plain C
    // string would end at the first zero. The LIST literal is split because "abc" would otherwise
    // be read as more hex digits of the escape before it.
    const Case cases[] = {
        {"16-bit stereo",
         WavBytes(1, 2, 22050, 16, Int16Samples({0, 16384, -32768, 32767})),
         2,
         22050,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"8-bit unsigned mono",
         WavBytes(1, 1, 8000, 8, std::string("\x80\xC0\x00", 3)),
         1,
         8000,
         {0.0f, 0.5f, -1.0f}},
        {"24-bit mono",
         WavBytes(1, 1, 48000, 24, std::string("\x00\x00\x40\x00\x00\x80", 6)),
         1,
         48000,
         {0.5f, -1.0f}},
        {"32-bit integer", WavBytes(1, 1, 44100, 32, std::string("\x00\x00\x00\xC0", 4)), 1, 44100, {-0.5f}},
        {"32-bit float", WavBytes(3, 2, 44100, 32, FloatBytes({0.25f, -0.75f})), 2, 44100, {0.25f, -0.75f}},
        {"extensible 16-bit", WavBytes(1, 1, 44100, 16, Int16Samples({-16384}), true), 1, 44100, {-0.5f}},
        {"odd chunk before the data is skipped with its pad byte",
         WavBytes(1, 1, 44100, 16, Int16Samples({8192}), false,
                  std::string("LIST\x03\x00\x00\x00"
                              "abc\x00",
                              12)),
         1,
         44100,
         {0.25f}},
    };
    for (const Case& c : cases) {
        std::string problem;
        auto clip = ParseText(c.file, problem);
        // Stops the whole test on a null clip, since the lines below dereference it.
        ASSERT_TRUE(clip) << c.name << ": " << problem;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), c.rate) << c.name;
        // Exact comparison works because each expected value is a binary fraction that a float
        // holds without rounding.
        EXPECT_EQ(Values(*clip), c.values) << c.name;
    }
}

TEST(WavReader, BrokenFilesAreRejectedWithTheReason) {
    const std::string good = WavBytes(1, 1, 44100, 16, Int16Samples({1, 2, 3}));
    // Drops the last 16-bit sample while the header still announces all three, which leaves 4 of 6
    // data bytes.
    const std::string cut = good.substr(0, good.size() - 2);
    const std::string dataFirst("RIFF\x0c\x00\x00\x00WAVEdata\x00\x00\x00\x00", 20);
    std::string badBlock = good;
    // Offset 32 is 12 bytes of RIFF header, 8 of chunk header and 12 into the format fields. The
    // matching value for one 16-bit channel would be 2.
    badBlock[32] = 7;  // block align
    struct Case {
        const char* name;
        std::string file;
        const char* problem;
    };
    // The two substr cases cut at chunk borders: 12 bytes keep just the RIFF and WAVE ids, and 36
    // also keep the 24-byte format chunk but end before the data chunk.
    const Case cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"another format",
         std::string("RIFF\x04\x00\x00\x00"
                     "AVI ",
                     12),
         "not a RIFF WAVE file"},
        {"truncated samples", cut, "the data chunk is cut short (4 of 6 bytes present)"},
        {"compressed", WavBytes(2, 1, 44100, 4, "ab"),
         "encoding 2 with 4 bits is not supported (integer PCM of 8, 16, 24 or 32 bits, or float of 32 or 64 "
         "bits)"},
        {"no channels", WavBytes(1, 0, 44100, 16, ""), "0 channels at 44100 Hz is not a sound"},
        {"block size lies", badBlock, "block size 7 does not match 1 channels of 16 bits"},
        {"data before format", dataFirst, "the data chunk comes before the format chunk"},
        {"no data", good.substr(0, 36), "there is no data chunk"},
        {"header only", good.substr(0, 12), "there is no format chunk"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(ParseText(c.file, problem), nullptr) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

TEST(WavReader, AgreesWithSoxOnFilesItWrote) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
    ScratchDirectory dir;
    for (const char* bits : {"16", "24", "32"}) {
        const std::string wav = dir.Join(std::string("tone") + bits + ".wav");
        const std::string raw = dir.Join(std::string("tone") + bits + ".f32");
        // The two channels carry different tones, so swapped or merged channels would show up as
        // differing values.
        const std::string make = std::string("sox -n -r 22050 -c 2 -b ") + bits + " " + wav +
                                 " synth 0.05 sine 440 sine 660 vol 0.8 2>/dev/null";
        // Has sox decode its own file to headerless 32-bit floats, which serve as the reference
        // for the reader's output.
        const std::string dump = "sox " + wav + " -t f32 -e floating-point " + raw + " 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        ASSERT_EQ(std::system(dump.c_str()), 0);
        std::string problem;
        auto clip = WavReader::ReadFile(wav, problem);
        ASSERT_TRUE(clip) << problem;
        EXPECT_EQ(clip->name(), std::string("tone") + bits);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), 22050);
        const std::string expected = ScratchDirectory::ReadPath(raw);
        // Must come before the memcpy: soxValues is sized from the clip but filled with the length
        // of the dump, so a longer dump would write past its end.
        ASSERT_EQ(expected.size(), clip->data().size() * 4) << bits;
        std::vector<float> soxValues(clip->data().size());
        std::memcpy(soxValues.data(), expected.data(), expected.size());
        for (std::size_t i = 0; i < soxValues.size(); ++i)
            ASSERT_NEAR(clip->data()[i], soxValues[i], 1e-6f) << bits << " bits, value " << i;
    }
}

TEST(WavReader, ClipFieldsInContentLoadWavFiles) {
    ScratchDirectory dir;
    // 4410 frames at 44100 Hz last 0.1 s, the length expected below.
    dir.Write("beep.wav", WavBytes(1, 1, 44100, 16, Int16Samples(std::vector<std::int16_t>(4410, 1000))));
    // Starts with the right four letters but has no WAVE id at offset 8, so it fails the same
    // check as a file of another format.
    dir.Write("bad.wav", "RIFF nonsense");
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": ")" +
                    dir.Join("beep.wav") + R"("}]},
        {"name": "B", "components": [{"type": "AudioSource", "clip": ")" +
                    dir.Join("beep.wav") + R"("}]}]})");
    ASSERT_TRUE(world.loaded());
    const auto& clip = world.Find<AudioSource>("A").clip;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    EXPECT_EQ(clip, world.Find<AudioSource>("B").clip) << "one clip per file for the run";

    TestWorld broken(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": ")" +
                     dir.Join("bad.wav") + R"("}]}]})");
    EXPECT_FALSE(broken.loaded());
    // The log line joins the object, the component field and the quoted path with the reader's own
    // reason at the end.
    EXPECT_TRUE(broken.log().Contains("test scene: A: AudioSource.clip: audio clip \"" + dir.Join("bad.wav") +
                                      "\": not a RIFF WAVE file"));
}

}  // namespace
}  // namespace hw
