/*
 * Checks how float samples become a 16-bit stereo WAV file and how silence is cut from both ends
 * of a buffer. The Save tests write into a scratch folder and read the raw bytes back, so header
 * fields are compared at their byte offsets. The Steps tests call the stages one by one in the
 * order they need: reserve 44 bytes, append the samples, then fill in the header, which depends on
 * the final file length. The Trim tests stay in memory and compare clips.
 */
#include "sfx/AudioClipExporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"
#include "sfx/SfxTestSupport.h"

namespace hw {
namespace {

using sfxtest::Le16;
using sfxtest::Le32;
using sfxtest::ReadBytes;
using sfxtest::ScratchDir;
using sfxtest::Tag;

TEST(AudioClipExporterSave, FileNameGetsTheWavEnding) {
    struct Case {
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"beep", "beep.wav"},
        {"beep.wav", "beep.wav"},
        {"beep.WAV", "beep.WAV"},
        {"beep.Wav", "beep.Wav"},
        {"beep.wav.old", "beep.wav.old.wav"},
        {"beep.wave", "beep.wave.wav"},
        {"wav", "wav.wav"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        // Made anew for each case: the first two cases end in the same file name, so a shared
        // capture could pass the second on the first one's message.
        LogCapture capture;
        const std::vector<float> data = {0.25f, -0.25f};
        EXPECT_TRUE(AudioClipExporter::Save(dir / c.given, data)) << c.given;
        EXPECT_TRUE(std::filesystem::exists(dir / c.written)) << c.given;
        EXPECT_TRUE(capture.Contains(dir / c.written)) << "the final name is logged for " << c.given;
        EXPECT_EQ(AudioClipExporter::WavFileName(c.given), c.written);
    }
}

// Each float takes 2 bytes, so the data size is 2n, the file 44 + 2n and the RIFF size 8 less than
// the file. With 3 floats that is 6, 50 and 42, although a stereo frame takes 4 bytes.
TEST(AudioClipExporterSave, HeaderDescribesTheBuffer) {
    struct Case {
        const char* name;
        std::size_t floats;
        std::uint32_t fileSize, chunkSize, dataSize;
    };
    const Case cases[] = {
        {"four floats", 4, 52, 44, 8},
        {"an empty buffer", 0, 44, 36, 0},
        {"an odd count is not padded", 3, 50, 42, 6},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = dir / "h.wav";
        AudioClipExporter::Save(path, std::vector<float>(c.floats, 0.1f));
        const std::vector<std::uint8_t> b = ReadBytes(path);
        ASSERT_EQ(b.size(), c.fileSize) << c.name;
        EXPECT_EQ(Tag(b, 0), "RIFF") << c.name;
        EXPECT_EQ(Le32(b, 4), c.chunkSize) << c.name;
        EXPECT_EQ(Tag(b, 8), "WAVE") << c.name;
        EXPECT_EQ(Tag(b, 12), "fmt ") << c.name;
        EXPECT_EQ(Le32(b, 16), 16u) << c.name;
        EXPECT_EQ(Le16(b, 20), 1u) << c.name << ": PCM";
        EXPECT_EQ(Le16(b, 22), 2u) << c.name << ": always stereo";
        EXPECT_EQ(Le32(b, 24), 44100u) << c.name;
        // The byte rate is 44100 frames times 2 channels times 2 bytes; the 4 at offset 32 is the
        // size of one frame.
        EXPECT_EQ(Le32(b, 28), 176400u) << c.name;
        EXPECT_EQ(Le16(b, 32), 4u) << c.name;
        EXPECT_EQ(Le16(b, 34), 16u) << c.name;
        EXPECT_EQ(Tag(b, 36), "data") << c.name;
        EXPECT_EQ(Le32(b, 40), c.dataSize) << c.name;
    }
}

TEST(AudioClipExporterSave, ConvertsBy32767WithTruncationAndWrapAround) {
    struct Case {
        float value;
        std::int16_t stored;
    };
    const Case cases[] = {
        {0.5f, 16383}, {-0.5f, -16383}, {1.0f, 32767},  {-1.0f, -32767}, {0.0f, 0},
        {1e-5f, 0},    {-1e-4f, -3},    {1.5f, -16386}, {-1.5f, 16386},  {2.0f, -2},
        {3.0f, 32765}, {4.0f, -4},      {NAN, 0},       {INFINITY, 0},   {-INFINITY, 0},
    };
    std::vector<float> data;
    for (const Case& c : cases) data.push_back(c.value);
    ScratchDir dir;
    AudioClipExporter::Save(dir / "c.wav", data);
    const std::vector<std::uint8_t> b = ReadBytes(dir / "c.wav");
    ASSERT_EQ(b.size(), 44 + 2 * data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(Le16(b, 44 + 2 * i)), cases[i].stored) << cases[i].value;
        EXPECT_EQ(AudioClipExporter::ToPcm16(cases[i].value), cases[i].stored) << cases[i].value;
    }
}

// 1000 floats make 2044 bytes and 4 make 52, so a leftover tail of the first file would show in
// the length.
TEST(AudioClipExporterSave, TruncatesAnExistingFile) {
    ScratchDir dir;
    AudioClipExporter::Save(dir / "t.wav", std::vector<float>(1000, 0.5f));
    AudioClipExporter::Save(dir / "t.wav", std::vector<float>(4, 0.5f));
    EXPECT_EQ(std::filesystem::file_size(dir / "t.wav"), 52u);
}

TEST(AudioClipExporterSave, FileErrorsReachTheCaller) {
    ScratchDir dir;
    try {
        AudioClipExporter::Save(dir / "missing/folder/x.wav", std::vector<float>(4, 0.5f));
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
    }

    // A full disk: one write of the samples, far larger than the stream buffer, must fail.
    AudioClipExporter::File full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    // A short write could sit in the stream buffer and fail only at a later flush, outside this
    // call.
    EXPECT_THROW(AudioClipExporter::ConvertAndWrite(full.get(), std::vector<float>(100000, 0.5f)),
                 std::system_error);
}

TEST(AudioClipExporterSteps, CreateEmptyReservesTheHeader) {
    ScratchDir dir;
    {
        // The inner scope ends the handle before the file is read, so buffered bytes have reached
        // it.
        AudioClipExporter::File file = AudioClipExporter::CreateEmpty(dir / "e.wav");
        ASSERT_TRUE(file);
    }
    EXPECT_EQ(ReadBytes(dir / "e.wav"), std::vector<std::uint8_t>(44, 0));
}

TEST(AudioClipExporterSteps, HeaderChunkSizeComesFromTheFileLength) {
    // Written by hand: a header that declares two values after six were appended keeps both numbers.
    ScratchDir dir;
    {
        AudioClipExporter::File file = AudioClipExporter::CreateEmpty(dir / "m.wav");
        AudioClipExporter::ConvertAndWrite(file.get(), std::vector<float>(6, 0.5f));
        // Six values bring the file to 44 + 12 = 56 bytes, so the RIFF size is 48, while the data
        // size counts the 2 values passed here: 4 bytes.
        AudioClipExporter::WriteHeader(file.get(), std::vector<float>(2, 0.5f));
    }
    const std::vector<std::uint8_t> b = ReadBytes(dir / "m.wav");
    ASSERT_EQ(b.size(), 56u);
    EXPECT_EQ(Le32(b, 4), 48u);
    EXPECT_EQ(Le32(b, 40), 4u);
}

// A value is loud when its magnitude is strictly above min. The cut is widened to whole frames: in
// the stereo case indices 3 and 4 are loud and lie in frames 1 and 2, so indices 2 to 5 are kept,
// quiet partners included.
TEST(AudioClipExporterTrim, KeepsFromTheFirstToTheLastLoudValue) {
    struct Case {
        const char* name;
        std::vector<float> input;
        float min;
        int channels;
        std::vector<float> kept;
    };
    const Case cases[] = {
        {"silence around the sound", {0, 0.001f, 0.5f, 0, 0.3f, 0, 0}, 0.01f, 1, {0.5f, 0, 0.3f}},
        {"a value equal to min is silent", {0.01f, 0.2f, -0.01f}, 0.01f, 1, {0.2f}},
        {"magnitude counts, not sign", {0, -0.5f, 0}, 0.1f, 1, {-0.5f}},
        {"nothing to trim", {0.5f, 0.5f}, 0.1f, 1, {0.5f, 0.5f}},
        {"min 0 keeps every nonzero value", {0, 1e-6f, 0}, 0, 1, {1e-6f}},
        {"stereo cuts on whole frames", {0, 0, 0, 0.5f, 0.3f, 0, 0, 0}, 0.1f, 2, {0, 0.5f, 0.3f, 0}},
        {"a partial last frame is padded", {0, 0, 0.4f}, 0.1f, 2, {0.4f, 0}},
        {"all silent gives an empty clip", {0, 0.001f, 0}, 0.01f, 1, {}},
        {"no input gives an empty clip", {}, 0.01f, 2, {}},
    };
    for (const Case& c : cases) {
        const auto clip = AudioClipExporter::TrimSilence(c.input, c.min, c.channels, 22050);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->name(), "TempClip") << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), 22050) << c.name;
        EXPECT_EQ(clip->samples(), c.kept.size() / static_cast<std::size_t>(c.channels)) << c.name;
        EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), c.kept) << c.name;
    }
}

// The clip overload takes channels and rate from the source, so it must match the list overload
// given 1 and 8000.
TEST(AudioClipExporterTrim, FormsAgreeAndCarryTheStreamFlag) {
    const std::vector<float> input = {0, 0.5f, 0.25f, 0};
    const auto source = AudioClip::Create("source", input.size(), 1, 8000);
    source->SetData(input, 0);

    const auto fromClip = AudioClipExporter::TrimSilence(*source, 0.1f);
    const auto fromList = AudioClipExporter::TrimSilence(input, 0.1f, 1, 8000);
    const auto streamed = AudioClipExporter::TrimSilence(input, 0.1f, 1, 8000, true, true);
    const std::vector<float> expected = {0.5f, 0.25f};
    for (const auto& clip : {fromClip, fromList, streamed}) {
        EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()), expected);
        EXPECT_EQ(clip->frequency(), 8000);
    }
    EXPECT_FALSE(fromClip->stream());
    EXPECT_FALSE(fromList->stream());
    EXPECT_TRUE(streamed->stream());

    EXPECT_THROW(AudioClipExporter::TrimSilence(input, 0.1f, 0, 8000), std::invalid_argument);
}

}  // namespace
}  // namespace hw
