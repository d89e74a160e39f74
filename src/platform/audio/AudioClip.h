#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace hw {

/// A sound held in memory as interleaved float samples, created from samples at run time (the
/// synthesiser, the silence trimmer). Clips are shared: audio sources and caches hold them by
/// shared pointer, so a clip lives as long as its last holder.
///
/// A deferred clip knows its shape at once but makes its samples later, so loading a scene never
/// waits for synthesis: on the background worker (ClipSampleWorker), or on the first thread that
/// reads them, whichever comes first. The values are made exactly once; every reader of the
/// values (data, GetData, SetData) waits until they exist, so what anyone reads is the same on
/// every run. Only the mixing routine, which must never wait, asks `samplesReady` instead.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    /// Makes a deferred clip's values: up to samples() × channels() interleaved values (a shorter
    /// result is padded with 0, a longer one cut). Runs once, on any thread: it must not touch the
    /// engine or anything the main thread changes.
    using SampleMaker = std::function<std::vector<float>()>;

    /// A silent clip of `lengthSamples` sample frames. Throws std::invalid_argument for fewer than
    /// one channel or a rate below 1 Hz; a length of 0 frames is a valid, empty clip.
    static std::shared_ptr<AudioClip> Create(std::string name, std::size_t lengthSamples, int channels,
                                             int frequency, bool stream = false);

    /// A clip of this shape whose values `make` produces later (see the class comment). Throws as
    /// Create does.
    static std::shared_ptr<AudioClip> CreateDeferred(std::string name, std::size_t lengthSamples, int channels,
                                                     int frequency, SampleMaker make);

    /// Whether the values exist. Never waits.
    bool samplesReady() const { return m_Ready.load(std::memory_order_acquire); }
    /// Makes the values on this thread now, or waits while another thread makes them. A maker that
    /// throws leaves the clip waiting for its values, and the exception reaches the caller.
    void MakeSamples() const;
    /// Asks the background worker for the values ahead of the clips merely rendered in advance
    /// (a clip that is about to sound). Does nothing once they exist.
    void RequestSamples() const;

    const std::string& name() const { return m_Name; }
    void setName(std::string name) { m_Name = std::move(name); }
    int channels() const { return m_Channels; }
    int frequency() const { return m_Frequency; }
    bool stream() const { return m_Stream; }
    /// Length in sample frames (one frame holds one value per channel).
    std::size_t samples() const { return m_Frames; }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(m_Frequency); }

    /// Copies interleaved values into the clip starting at frame `offsetSamples`. Values that would
    /// fall past the end are dropped; returns how many values were written.
    std::size_t SetData(std::span<const float> data, std::size_t offsetSamples);
    /// Copies interleaved values out of the clip starting at frame `offsetSamples`. Slots of `data`
    /// past the clip's end are set to 0; returns how many values came from the clip.
    std::size_t GetData(std::span<float> data, std::size_t offsetSamples) const;
    /// All values, interleaved.
    std::span<const float> data() const {
        if (!samplesReady()) MakeSamples();
        return m_Data;
    }

private:
    AudioClip(std::string name, std::size_t lengthSamples, int channels, int frequency, bool stream,
              SampleMaker make);

    std::string m_Name;
    int m_Channels;
    int m_Frequency;
    bool m_Stream;
    std::size_t m_Frames;
    // A deferred clip's values appear once, under m_MakeMutex; m_Ready publishes them to threads
    // that do not take the mutex (the mixing routine).
    mutable std::vector<float> m_Data;
    mutable SampleMaker m_Maker;
    mutable std::mutex m_MakeMutex;
    mutable std::atomic<bool> m_Ready{true};
};

}  // namespace hw

// Clip fields in content load through this (kept beside the clip so every field of clip type works).
#include "platform/audio/AudioClipLoader.h"
