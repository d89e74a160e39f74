/*
 * Implements clips whose values exist at once (silence) or are made later by a stored maker. A
 * deferred clip is handed to the background worker on creation, and whichever thread first needs
 * the values runs the maker under the mutex. The ready flag is set last, so a thread that sees it
 * set also sees the finished samples.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/ClipSampleWorker.h"

namespace hw {
namespace {

void CheckShape(const std::string& name, int channels, int frequency) {
    if (channels < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": channel count " + std::to_string(channels) +
                                    " is below 1");
    }
    if (frequency < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": rate " + std::to_string(frequency) +
                                    " Hz is below 1 Hz");
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::size_t lengthSamples, int channels, int frequency, bool stream,
                     SampleMaker make)
    : m_Name(std::move(name)),
      m_Channels(channels),
      m_Frequency(frequency),
      m_Stream(stream),
      m_Frames(lengthSamples),
      m_Maker(std::move(make)) {
    // No other thread can see the clip during construction, so a relaxed store is enough.
    if (m_Maker)
        m_Ready.store(false, std::memory_order_relaxed);
    else
        m_Data.assign(lengthSamples * static_cast<std::size_t>(channels), 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::size_t lengthSamples, int channels,
                                             int frequency, bool stream) {
    CheckShape(name, channels, frequency);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency, stream, {}));
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, std::size_t lengthSamples, int channels,
                                                     int frequency, SampleMaker make) {
    CheckShape(name, channels, frequency);
    if (!make) throw std::invalid_argument("audio clip \"" + name + "\": a deferred clip needs a sample maker");
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, false, std::move(make)));
    ClipSampleWorker::Adopt(clip);
    return clip;
}

void AudioClip::MakeSamples() const {
    if (samplesReady()) return;
    std::lock_guard lock(m_MakeMutex);
    // Another thread may have made the values while this one waited for the mutex; the maker is
    // gone by then and must not be called again.
    if (m_Ready.load(std::memory_order_relaxed)) return;
    // If the maker throws, the maker and the flag are still unchanged, so a later call tries
    // again.
    std::vector<float> values = m_Maker();
    values.resize(m_Frames * static_cast<std::size_t>(m_Channels), 0.0f);
    m_Data = std::move(values);
    m_Maker = nullptr;  // what it captured (a synthesiser, its noise) is not needed again
    m_Ready.store(true, std::memory_order_release);
}

void AudioClip::RequestSamples() const {
    if (!samplesReady()) ClipSampleWorker::Request(shared_from_this(), true);
}

std::size_t AudioClip::SetData(std::span<const float> data, std::size_t offsetSamples) {
    if (!samplesReady()) MakeSamples();
    // Offsets count frames but the vector counts values: in a stereo clip of 100 frames, offset 40
    // starts at value 80. Offset 150 is held to 100, giving start 200 and a count of 0, so the
    // subtraction below cannot wrap.
    const std::size_t start = std::min(offsetSamples, samples()) * static_cast<std::size_t>(m_Channels);
    const std::size_t count = std::min(data.size(), m_Data.size() - start);
    std::copy_n(data.begin(), count, m_Data.begin() + static_cast<std::ptrdiff_t>(start));
    return count;
}

std::size_t AudioClip::GetData(std::span<float> data, std::size_t offsetSamples) const {
    if (!samplesReady()) MakeSamples();
    const std::size_t start = std::min(offsetSamples, samples()) * static_cast<std::size_t>(m_Channels);
    const std::size_t count = std::min(data.size(), m_Data.size() - start);
    std::copy_n(m_Data.begin() + static_cast<std::ptrdiff_t>(start), count, data.begin());
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(count), data.end(), 0.0f);
    return count;
}

}  // namespace hw
