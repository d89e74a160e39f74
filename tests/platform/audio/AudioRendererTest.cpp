/*
 * Checks what the audio renderer writes into a device's buffer, sample by sample. Most tests load
 * a two-speaker scene, swap in a capturing device, set up the sources, step the world and read the
 * captured output by absolute frame index. A step is a sixtieth of a second, so at 44100 Hz it
 * adds 735 output frames, and n * 735 is the first frame after n steps. A change to a source
 * reaches its voice only after that step's audio is rendered, so it is heard one step later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "TestWorld.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace hw {
namespace {

using audiotest::CaptureDevice;
using audiotest::ConstantClip;
using audiotest::RampClip;

const char* kTwoSpeakers = R"({"format": 1, "objects": [
    {"name": "A", "components": [{"type": "AudioSource"}]},
    {"name": "B", "components": [{"type": "AudioSource"}]}]})";

// Swaps in a capturing device and returns it (the audio system owns it).
CaptureDevice& Listen(TestWorld& world) {
    auto device = std::make_unique<CaptureDevice>();
    // The reference has to be taken before the move below. It stays valid until another device is
    // set or the world goes away.
    CaptureDevice& ref = *device;
    world.engine().GetSystem<AudioSystem>().SetDevice(std::move(device));
    return ref;
}

TEST(AudioRenderer, TwoSourcesAreSummedWithTheirVolumes) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    AudioSource& b = world.Find<AudioSource>("B");
    a.clip = ConstantClip(0.25f, 4410);  // mono: both sides
    auto stereo = AudioClip::Create("stereo", 44100, 2, 44100);
    std::vector<float> lr(88200);
    // Samples are interleaved left, right, so 88200 values make 44100 frames, one second. The
    // opposite signs make a swapped or mixed-down channel show up in the sums.
    for (std::size_t i = 0; i < lr.size(); i += 2) {
        lr[i] = 0.5f;
        lr[i + 1] = -0.5f;
    }
    stereo->SetData(lr, 0);
    b.clip = stereo;
    b.volume = 0.5f;
    a.Play();
    b.Play();
    world.Step(1);  // the sounds reach the device at the end of this frame
    ASSERT_EQ(device.frames(), 735u);
    EXPECT_FLOAT_EQ(device.Left(0), 0.0f) << "nothing before the frame of Play";
    world.Step(1);
    // B gives 0.5 * 0.5 = 0.25 on the left and -0.25 on the right; A adds 0.25 to both, so the
    // right side cancels to 0.
    EXPECT_FLOAT_EQ(device.Left(735), 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(device.Right(735), 0.25f - 0.25f);

    world.Step(6);  // A's tenth of a second ends after 4410 frames, inside this stretch
    EXPECT_FLOAT_EQ(device.Left(735 + 4409), 0.5f);
    EXPECT_FLOAT_EQ(device.Left(735 + 4410), 0.25f) << "A stops at the last frame of its clip";
    EXPECT_FLOAT_EQ(device.Right(735 + 4410), -0.25f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

TEST(AudioRenderer, ClipsAtOtherRatesAndPitchesAreResampled) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    // One output frame at 44100 Hz advances this 22050 Hz clip by half a frame, so output frame
    // 735 + 200 reads clip frame 100, which holds 0.1.
    a.clip = RampClip(1000, 22050);  // frame i holds i / 1000
    a.Play();
    world.Step(2);
    // Half speed in clip frames: every other output frame lies halfway between two clip frames.
    EXPECT_FLOAT_EQ(device.Left(735), 0.0f);
    EXPECT_FLOAT_EQ(device.Left(736), 0.0005f);
    EXPECT_FLOAT_EQ(device.Left(737), 0.001f);
    EXPECT_FLOAT_EQ(device.Left(735 + 200), 0.1f);

    a.pitch = 4.0f;  // two clip frames per output frame, from the frame after the change
    world.Step(2);
    // Frames 1470 to 2204 still run at the old pitch, half a clip frame or 0.0005 each. The new
    // step of 4 * 0.5 = 2 clip frames, or 0.002, starts at 2205, where the voice has reached clip
    // frame 735 of 1000, so the clip still has samples left to compare.
    EXPECT_NEAR(device.Left(1471) - device.Left(1470), 0.0005f, 1e-6f);
    EXPECT_NEAR(device.Left(2206) - device.Left(2205), 0.002f, 1e-6f);
}

TEST(AudioRenderer, LoopsWrapWithoutAGap) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    a.clip = RampClip(100);
    a.loop = true;
    a.Play();
    world.Step(2);
    // The 735 frames cross the end of the 100-frame clip seven times. The value after 0.99 must be
    // 0 again, with no silent or repeated frame between.
    for (std::size_t f = 0; f < 735; ++f)
        ASSERT_FLOAT_EQ(device.Left(735 + f), static_cast<float>(f % 100) / 100.0f) << "frame " << f;
}

TEST(AudioRenderer, SeekingToTheEndEndsTheSoundOrWrapsALoop) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    AudioSource& b = world.Find<AudioSource>("B");
    a.clip = RampClip(44100);
    b.clip = RampClip(4410);
    b.loop = true;
    a.Play();
    b.Play();
    world.Step(1);
    // Both times equal the length of their clip: 44100 frames are 1 second and 4410 are 0.1. The
    // sources differ only in the loop flag, which decides between ending and wrapping to 0.
    a.SetTime(1.0f);
    b.SetTime(0.1f);
    // The first of these steps still renders the old positions; the seek is heard from frame 2 *
    // 735.
    world.Step(2);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    EXPECT_NEAR(device.Left(2 * 735), 0.0f, 1e-6f) << "the loop starts over, the other is silent";
    EXPECT_NEAR(device.Left(2 * 735 + 441), 0.1f, 1e-6f);
}

TEST(AudioRenderer, PauseSilencesAndASoundPlayedMeanwhileStartsFromItsBeginning) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    a.clip = RampClip(44100);
    Audio::SetPaused(true);
    a.Play();
    world.Step(3);
    for (float v : device.heard) ASSERT_EQ(v, 0.0f);
    Audio::SetPaused(false);
    world.Step(1);
    // The voice was already handed over during the pause, so the ramp starts in the very step that
    // lifts it, without the usual step of delay.
    EXPECT_FLOAT_EQ(device.Left(3 * 735), 0.0f) << "the ramp from its first frame";
    EXPECT_FLOAT_EQ(device.Left(3 * 735 + 10), 10.0f / 44100.0f);
}

TEST(AudioRenderer, VolumeChangesApplyFromTheNextFrame) {
    TestWorld world(kTwoSpeakers);
    CaptureDevice& device = Listen(world);
    AudioSource& a = world.Find<AudioSource>("A");
    a.clip = ConstantClip(1.0f, 44100);
    a.Play();
    world.Step(2);
    a.SetVolume(0.2f);
    world.Step(1);
    EXPECT_FLOAT_EQ(device.Left(734 + 735), 1.0f);
    EXPECT_FLOAT_EQ(device.Left(2 * 735), 1.0f) << "rendered before the change reached the voice";
    // The volume set after two steps is silent news for the third, frames 1470 to 2204, and is
    // heard from 2205, which is 3 * 735.
    world.Step(1);
    EXPECT_FLOAT_EQ(device.Left(3 * 735), 0.2f);
    a.SetVolume(3.0f);
    world.Step(2);
    EXPECT_FLOAT_EQ(device.Left(5 * 735), 1.0f) << "volume is clamped to 1";
}

/// Pulls buffers on its own thread, as the desktop runner's sound card callback does.
class ThreadedDevice final : public AudioDevice {
public:
    int sampleRate() const override { return 48000; }
    void Start(AudioRenderer& renderer) override {
        // The thread keeps a reference to the renderer and to this device, so Stop must have
        // joined it before either is destroyed.
        m_Thread = std::thread([this, &renderer] {
            std::vector<float> buffer(512);
            while (!m_Stop) {
                renderer.Render(buffer);
                // The load and the store are separate operations, which is enough because this
                // thread is the only writer; the test thread just reads.
                for (float v : buffer) loudest = std::max(loudest.load(), v);
                ++buffers;
            }
        });
    }
    void Stop() override {
        // The flag must be set before the join, or the loop would never end. It is not cleared
        // again, so a device can be started only once.
        m_Stop = true;
        if (m_Thread.joinable()) m_Thread.join();
    }
    std::atomic<float> loudest{0.0f};
    std::atomic<int> buffers{0};

private:
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

TEST(AudioRenderer, ADeviceOnItsOwnThreadPlaysWhileFramesChangeTheVoices) {
    TestWorld world(kTwoSpeakers);
    auto owned = std::make_unique<ThreadedDevice>();
    ThreadedDevice& device = *owned;
    world.engine().GetSystem<AudioSystem>().SetDevice(std::move(owned));
    // The renderer takes over the rate of the device that was set.
    EXPECT_EQ(world.engine().GetSystem<AudioSystem>().renderer().sampleRate(), 48000);
    AudioSource& a = world.Find<AudioSource>("A");
    AudioSource& b = world.Find<AudioSource>("B");
    // At 44100 Hz A lasts about 11 ms and is played anew every tenth frame, so voices start and
    // end while the device thread renders. B loops, so only its deactivation ends it.
    a.clip = ConstantClip(0.5f, 480);
    b.clip = ConstantClip(0.25f, 48000);
    b.loop = true;
    b.Play();
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 10 == 0) a.Play();
        // Frames take no time headless; give a busy machine's device thread its turn to hear B
        // before B is switched off, so the check below never depends on scheduling.
        if (frame == 30) {
            // The deadline turns a voice that is never heard into a failed expectation below
            // instead of an endless wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (device.loudest.load() <= 0.2f && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        if (frame == 60) world.Object("B").SetActive(false);
        world.Step(1);
    }
    while (device.buffers < 50) std::this_thread::yield();
    // The peak has to be read before the device is dropped, because the reference dangles
    // afterwards.
    EXPECT_GT(device.loudest.load(), 0.2f) << "the thread heard the voices";
    world.engine().GetSystem<AudioSystem>().SetDevice(nullptr);  // stops, joins and drops the device
    EXPECT_FALSE(b.isPlaying());
}

TEST(AudioRenderer, RenderOverwritesTheWholeBufferAndAllocatesNoVoicePerFrame) {
    AudioRenderer renderer(44100);
    // 101 values are 50 stereo frames and one left over. Filling them with 7 exposes any value
    // that Render leaves untouched.
    std::vector<float> buffer(101, 7.0f);
    renderer.Render(buffer);
    for (float v : buffer) EXPECT_EQ(v, 0.0f) << "odd tail included";

    std::int32_t first = -1;
    renderer.WithVoices([&](AudioRenderer& r) { first = r.AcquireVoice(); });
    renderer.WithVoices([&](AudioRenderer& r) { r.ReleaseVoice(first); });
    std::int32_t again = -1;
    renderer.WithVoices([&](AudioRenderer& r) { again = r.AcquireVoice(); });
    EXPECT_EQ(again, first) << "freed slots are reused";
    EXPECT_EQ(renderer.voiceCount(), 1u);
}

}  // namespace
}  // namespace hw
