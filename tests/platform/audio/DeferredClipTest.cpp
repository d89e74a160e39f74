// Clips whose samples are made after they are loaded: on the background worker or on the first
// read, and played either way.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "GameRegistration.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSampleWorker.h"
#include "platform/engine/Engine.h"

namespace hw {
namespace {

using audiotest::CaptureDevice;

TEST(DeferredClip, KnowsItsShapeAtOnceAndMakesItsSamplesOnceOnTheFirstRead) {
    std::atomic<int> made{0};
    const auto clip = AudioClip::CreateDeferred("later", 4, 2, 22050, [&made] {
        ++made;
        return std::vector<float>{1, 2, 3, 4, 5};  // short of 8 values: the rest are 0
    });
    EXPECT_EQ(clip->samples(), 4u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 22050.0f);
    EXPECT_EQ(made.load(), 0) << "nothing is made to learn the shape (the runner's rendering ahead is off)";

    std::vector<float> out(8, -1.0f);
    EXPECT_EQ(clip->GetData(out, 0), 8u);
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_TRUE(clip->samplesReady());
    EXPECT_EQ(clip->data().size(), 8u);
    const std::vector<float> more{9, 9};
    EXPECT_EQ(clip->SetData(more, 3), 2u);
    EXPECT_EQ(clip->data()[6], 9.0f) << "a write after the samples exist is kept";
    EXPECT_EQ(made.load(), 1);

    const auto longer = AudioClip::CreateDeferred("cut", 2, 1, 44100, [] { return std::vector<float>(10, 0.5f); });
    EXPECT_EQ(longer->data().size(), 2u) << "values past the clip's length are dropped";
    EXPECT_THROW(AudioClip::CreateDeferred("none", 2, 1, 44100, nullptr), std::invalid_argument);
    EXPECT_THROW(AudioClip::CreateDeferred("x", 2, 0, 44100, [] { return std::vector<float>(); }),
                 std::invalid_argument);
}

TEST(DeferredClip, AFailedMakerLeavesTheClipWaitingForItsSamples) {
    int calls = 0;
    const auto clip = AudioClip::CreateDeferred("flaky", 3, 1, 44100, [&calls] {
        if (++calls == 1) throw std::runtime_error("no memory today");
        return std::vector<float>(3, 0.25f);
    });
    EXPECT_THROW(clip->data(), std::runtime_error);
    EXPECT_FALSE(clip->samplesReady());
    EXPECT_EQ(clip->data()[2], 0.25f) << "the next read makes them again";
}

TEST(DeferredClip, ManyThreadsReadingAtOnceShareOneMaking) {
    std::atomic<int> made{0};
    const auto clip = AudioClip::CreateDeferred("shared", 44100, 1, 44100, [&made] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::vector<float>(44100, 0.5f);
    });
    clip->RequestSamples();  // the worker may be making them while the readers arrive
    std::vector<std::thread> readers;
    std::atomic<int> right{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { right += clip->data()[44099] == 0.5f ? 1 : 0; });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(right.load(), 4);
    EXPECT_EQ(made.load(), 1);
}

// Releases a maker that waits for it even when an expectation fails, so the worker never hangs.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    bool released = false;
    void Release() {
        if (!released) open.set_value();
        released = true;
    }
    ~Gate() { Release(); }
};

// A sound card turns rendering ahead on for the process; the other tests expect it off.
struct RenderAheadOffAfterwards {
    ~RenderAheadOffAfterwards() { ClipSampleWorker::SetRenderAhead(false); }
};

TEST(DeferredClip, ASoundPlayedBeforeItsSamplesExistStartsFromItsBeginningOnceTheyDo) {
    RegisterAllTypes();
    RenderAheadOffAfterwards restore;
    Gate gate;
    // A tenth of a second at 0.5, made on the worker only when the test lets it.
    const auto clip = AudioClip::CreateDeferred("gated", 4410, 1, 44100, [opened = gate.opened] {
        opened.wait();
        return std::vector<float>(4410, 0.5f);
    });
    EngineOptions options;
    options.headless = false;  // as on a desktop: the sound card must not wait for the sound
    Engine engine(options);
    auto owned = std::make_unique<CaptureDevice>();
    CaptureDevice& device = *owned;
    engine.GetSystem<AudioSystem>().SetDevice(std::move(owned));
    SceneObject& speaker = engine.CreateObject("Speaker");
    auto& source = *speaker.AddComponent<AudioSource>();
    source.clip = clip;
    source.Play();

    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(device.frames(), 3u * 735u);
    for (float v : device.heard) ASSERT_EQ(v, 0.0f) << "silent while the samples are made";
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f) << "the sound waits at its start";

    gate.Release();
    ClipSampleWorker::WaitIdle();
    ASSERT_TRUE(clip->samplesReady());
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(device.frames(), 4u * 735u);
    for (std::size_t f = 3 * 735; f < 4 * 735; ++f) ASSERT_EQ(device.Left(f), 0.5f) << "frame " << f;
    EXPECT_NEAR(source.time(), 735.0f / 44100.0f, 1e-6f);
    // The whole tenth of a second is heard: 4410 frames from where it started.
    for (int i = 0; i < 6; ++i) engine.Frame(1.0f / 60.0f);
    std::size_t loud = 0;
    for (std::size_t f = 0; f < device.frames(); ++f) loud += device.Left(f) == 0.5f ? 1 : 0;
    EXPECT_EQ(loud, 4410u);
    EXPECT_FALSE(source.isPlaying());
}

TEST(DeferredClip, AHeadlessEngineMakesTheSamplesWhenTheSoundIsPlayed) {
    RegisterAllTypes();
    std::atomic<int> made{0};
    const auto clip = AudioClip::CreateDeferred("now", 735, 1, 44100, [&made] {
        ++made;
        return std::vector<float>(735, 0.25f);
    });
    Engine engine;  // headless: fixed frames, so every run must hear the same thing
    SceneObject& speaker = engine.CreateObject("Speaker");
    auto& source = *speaker.AddComponent<AudioSource>();
    source.clip = clip;
    source.Play();
    EXPECT_EQ(made.load(), 0) << "the null device reads no samples, so none are made for it";
    engine.Frame(1.0f / 60.0f);  // hands the sound over
    engine.Frame(1.0f / 60.0f);  // plays its 735 frames
    EXPECT_FALSE(source.isPlaying()) << "it still plays for its length";
    EXPECT_EQ(made.load(), 0);

    auto owned = std::make_unique<CaptureDevice>();
    CaptureDevice& device = *owned;
    engine.GetSystem<AudioSystem>().SetDevice(std::move(owned));
    source.Play();
    EXPECT_TRUE(clip->samplesReady()) << "made on the spot for a device that reads them";
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(device.frames(), 2u * 735u);
    for (std::size_t f = 735; f < 2 * 735; ++f) ASSERT_EQ(device.Left(f), 0.25f) << "frame " << f;
    EXPECT_EQ(made.load(), 1);
}

}  // namespace
}  // namespace hw
