#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw {

/// The mixing routine: the voices that sound now, mixed into interleaved float stereo at the output
/// rate. The desktop runner's device calls Render from its audio thread; the null device calls
/// Advance from the main thread. The audio system changes voices at the end of each frame through
/// WithVoices. All three take the renderer's lock, so Render may run on another thread; the lock is
/// held only for one buffer or one frame's changes. Render and Advance allocate nothing.
class AudioRenderer {
public:
    static constexpr int kChannels = 2;

    /// One playing (or ready) sound. Positions count source frames of the clip.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;
        float gain = 1.0f;   // linear, applied to both channels
        float pitch = 1.0f;  // playback speed; 0 holds the sound still
        bool loop = false;
        bool playing = false;
        bool inUse = false;
    };

    explicit AudioRenderer(int sampleRate);

    int sampleRate() const { return m_SampleRate; }
    /// Changes the output rate (when a device opens at another rate). Positions are kept.
    void SetSampleRate(int sampleRate);

    /// Overwrites `out` (interleaved stereo; a trailing odd value is zeroed) with the mix of every
    /// playing voice and moves them on. A voice that reaches the end of a clip that does not loop
    /// stops there. A voice whose clip's samples are not made yet stays where it is, silent, until
    /// they are (see AudioClip::CreateDeferred). While paused the output is silence and nothing moves.
    void Render(std::span<float> out);
    /// Moves every playing voice on by `frames` output frames without making sound; the same rules
    /// as Render, but a clip whose samples are still being made moves on too (nothing is read, and
    /// the null device's clock stays the fixed frame time). Nothing moves while paused.
    void Advance(std::size_t frames);

    bool paused() const;
    void SetPaused(bool paused);

    /// Runs `change(voices)` under the lock. Voice slots stay where they are; `AcquireVoice` inside
    /// the callback may add slots.
    template <class F>
    void WithVoices(F&& change) {
        std::lock_guard lock(m_Mutex);
        change(*this);
    }
    /// A free slot (marked in use), growing the table when all are taken. Call inside WithVoices.
    std::int32_t AcquireVoice();
    /// Silences a slot and frees it for reuse. Call inside WithVoices.
    void ReleaseVoice(std::int32_t index);
    Voice& voice(std::int32_t index) { return m_Voices[static_cast<std::size_t>(index)]; }
    std::size_t voiceCount() const { return m_Voices.size(); }

private:
    void MixVoice(Voice& voice, float* out, std::size_t frames);
    void AdvanceVoice(Voice& voice, std::size_t frames) const;

    mutable std::mutex m_Mutex;
    int m_SampleRate;
    bool m_Paused = false;
    std::vector<Voice> m_Voices;
};

}  // namespace hw
