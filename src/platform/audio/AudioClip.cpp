#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <stdexcept>

namespace hw {

AudioClip::AudioClip(std::string name, std::size_t lengthSamples, int channels, int frequency, bool stream)
    : m_Name(std::move(name)),
      m_Channels(channels),
      m_Frequency(frequency),
      m_Stream(stream),
      m_Data(lengthSamples * static_cast<std::size_t>(channels), 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::size_t lengthSamples, int channels,
                                             int frequency, bool stream) {
    if (channels < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": channel count " + std::to_string(channels) +
                                    " is below 1");
    }
    if (frequency < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": rate " + std::to_string(frequency) +
                                    " Hz is below 1 Hz");
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, stream));
}

std::size_t AudioClip::SetData(std::span<const float> data, std::size_t offsetSamples) {
    const std::size_t start = std::min(offsetSamples, samples()) * static_cast<std::size_t>(m_Channels);
    const std::size_t count = std::min(data.size(), m_Data.size() - start);
    std::copy_n(data.begin(), count, m_Data.begin() + static_cast<std::ptrdiff_t>(start));
    return count;
}

std::size_t AudioClip::GetData(std::span<float> data, std::size_t offsetSamples) const {
    const std::size_t start = std::min(offsetSamples, samples()) * static_cast<std::size_t>(m_Channels);
    const std::size_t count = std::min(data.size(), m_Data.size() - start);
    std::copy_n(m_Data.begin() + static_cast<std::ptrdiff_t>(start), count, data.begin());
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(count), data.end(), 0.0f);
    return count;
}

}  // namespace hw
