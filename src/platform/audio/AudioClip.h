#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hw {

/// A sound held in memory as interleaved float samples, created from samples at run time (the
/// synthesiser, the silence trimmer). Clips are shared: audio sources and caches hold them by
/// shared pointer, so a clip lives as long as its last holder.
class AudioClip {
public:
    /// A silent clip of `lengthSamples` sample frames. Throws std::invalid_argument for fewer than
    /// one channel or a rate below 1 Hz; a length of 0 frames is a valid, empty clip.
    static std::shared_ptr<AudioClip> Create(std::string name, std::size_t lengthSamples, int channels,
                                             int frequency, bool stream = false);

    const std::string& name() const { return m_Name; }
    void setName(std::string name) { m_Name = std::move(name); }
    int channels() const { return m_Channels; }
    int frequency() const { return m_Frequency; }
    bool stream() const { return m_Stream; }
    /// Length in sample frames (one frame holds one value per channel).
    std::size_t samples() const { return m_Data.size() / static_cast<std::size_t>(m_Channels); }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(m_Frequency); }

    /// Copies interleaved values into the clip starting at frame `offsetSamples`. Values that would
    /// fall past the end are dropped; returns how many values were written.
    std::size_t SetData(std::span<const float> data, std::size_t offsetSamples);
    /// Copies interleaved values out of the clip starting at frame `offsetSamples`. Slots of `data`
    /// past the clip's end are set to 0; returns how many values came from the clip.
    std::size_t GetData(std::span<float> data, std::size_t offsetSamples) const;
    /// All values, interleaved.
    std::span<const float> data() const { return m_Data; }

private:
    AudioClip(std::string name, std::size_t lengthSamples, int channels, int frequency, bool stream);

    std::string m_Name;
    int m_Channels;
    int m_Frequency;
    bool m_Stream;
    std::vector<float> m_Data;
};

}  // namespace hw

// Clip fields in content load through this (kept beside the clip so every field of clip type works).
#include "platform/audio/AudioClipLoader.h"
