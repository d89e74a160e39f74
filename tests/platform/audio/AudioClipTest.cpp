/*
 * Checks the sample buffer of AudioClip: its shape on creation, and writing and reading part of
 * it. Sizes and offsets passed in count frames, while the counts returned by SetData and GetData
 * are single values, one per channel and frame.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace hw {
namespace {

TEST(AudioClip, CreatesSilenceOfTheGivenShape) {
    // 22050 frames of 2 channels hold 44100 values, but the length comes from the frames alone:
    // 22050 / 44100 = 0.5 s.
    const auto clip = AudioClip::Create("bleep", 22050, 2, 44100);
    EXPECT_EQ(clip->name(), "bleep");
    EXPECT_EQ(clip->samples(), 22050u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(clip->stream());
    ASSERT_EQ(clip->data().size(), 44100u);
    for (float v : clip->data()) ASSERT_EQ(v, 0.0f);

    // A clip without frames is allowed and has length 0, unlike zero channels or a zero frequency,
    // which throw.
    const auto empty = AudioClip::Create("none", 0, 1, 8000);
    EXPECT_EQ(empty->samples(), 0u);
    EXPECT_EQ(empty->length(), 0.0f);
}

TEST(AudioClip, RejectsImpossibleFormats) {
    EXPECT_THROW(AudioClip::Create("x", 10, 0, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip::Create("x", 10, 2, 0), std::invalid_argument);
}

TEST(AudioClip, DataIsWrittenAndReadAtFrameOffsets) {
    const auto clip = AudioClip::Create("stereo", 3, 2, 44100);
    const std::vector<float> frame = {0.1f, 0.2f};
    // Frame 1 of a stereo clip starts at value 1 * 2 = 2, since the channels are interleaved.
    EXPECT_EQ(clip->SetData(frame, 1), 2u);
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()),
              (std::vector<float>{0, 0, 0.1f, 0.2f, 0, 0}));

    std::vector<float> out(4, 9.0f);
    EXPECT_EQ(clip->GetData(out, 1), 4u);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0, 0}));
}

TEST(AudioClip, DataPastTheEndIsDroppedOrZero) {
    const auto clip = AudioClip::Create("short", 2, 1, 8000);
    EXPECT_EQ(clip->SetData(std::vector<float>{1, 2, 3, 4}, 1), 1u) << "only one frame fits";
    EXPECT_EQ(clip->SetData(std::vector<float>{5}, 7), 0u) << "an offset past the end writes nothing";
    // Filled with 9 so that values GetData leaves untouched would show. The tail must be set to 0,
    // though it isn't counted in the result.
    std::vector<float> out(5, 9.0f);
    EXPECT_EQ(clip->GetData(out, 0), 2u);
    EXPECT_EQ(out, (std::vector<float>{0, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace hw
