/*
 * Turns float samples into a 16-bit WAV file and cuts the quiet ends off sample data. Save checks
 * the size, reserves a zeroed header, appends the samples and only then goes back to fill the
 * header in, because one of its sizes is measured from the file's length. The open file is owned
 * by a File handle, so a throw between these steps still closes it. Trimming is separate from this
 * path: it touches no file and returns a new clip cut at whole frames.
 */
#include "sfx/AudioClipExporter.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace hw {
namespace {

constexpr std::uint16_t kChannels = 2;
constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint16_t kBitsPerSample = 16;
// 2 * 16 / 8 gives 4 bytes per frame, and so a byte rate of 176400 below.
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kByteRate = kSampleRate * kBlockAlign;
// The data and chunk sizes are 32-bit fields; the chunk size counts 36 header bytes besides.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36u;

// Callers set errno to 0 before the call that may fail, so an old error is not reported here; a
// failure that sets no errno comes out as EIO.
[[noreturn]] void ThrowFileError(const char* what) {
    throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(), what);
}

// Each value takes 2 bytes, so the longest buffer accepted has 2147483629 values.
void CheckSize(std::size_t values) {
    if (values > kMaxDataBytes / 2) {
        throw std::length_error("sample buffer of " + std::to_string(values) +
                                " values is too long for a WAV file");
    }
}

void Put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFFu);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting puts the low byte first whatever the host's own byte order: 44100 (0xAC44) becomes 44
// AC 00 00.
void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
}

// The array type admits only four-character literals; their terminating zero is not written.
void PutTag(std::uint8_t* at, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(tag[i]);
}

bool EndsWithWav(const std::string& name) {
    if (name.size() < 4) return false;
    static constexpr char kEnding[] = ".wav";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = name[name.size() - 4 + i];
        // Lowers ASCII letters only, independent of the locale, so "A.WAV" counts as ending in
        // ".wav".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kEnding[i]) return false;
    }
    return true;
}

}  // namespace

std::string AudioClipExporter::WavFileName(const std::string& filename) {
    return EndsWithWav(filename) ? filename : filename + ".wav";
}

bool AudioClipExporter::Save(const std::string& filename, std::span<const float> data) {
    const std::string name = WavFileName(filename);
    // Has to come before CreateEmpty, which truncates an existing file: a buffer that is too long
    // then leaves that file as it was.
    CheckSize(data.size());
    Log::Info(name);
    File file = CreateEmpty(name);
    ConvertAndWrite(file.get(), data);
    WriteHeader(file.get(), data);
    errno = 0;
    // Buffered bytes may reach the disk only now, so the result of closing is checked. release()
    // gives up ownership first; otherwise the handle would close the file a second time.
    if (std::fclose(file.release()) != 0) ThrowFileError(("cannot finish writing " + name).c_str());
    return true;
}

AudioClipExporter::File AudioClipExporter::CreateEmpty(const std::string& filepath) {
    errno = 0;
    File file(std::fopen(filepath.c_str(), "wb"));
    if (!file) ThrowFileError(("cannot create " + filepath).c_str());
    const std::array<std::uint8_t, HEADER_SIZE> placeholder{};
    errno = 0;
    if (std::fwrite(placeholder.data(), 1, placeholder.size(), file.get()) != placeholder.size()) {
        ThrowFileError(("cannot write " + filepath).c_str());
    }
    return file;
}

// For example, 1.5 scales to 49150.5, is cut to 49150 and, read as a signed 16-bit value, becomes
// -16386.
std::int16_t AudioClipExporter::ToPcm16(float value) {
    const float scaled = value * 32767.0f;
    // Truncation toward zero, then the low 16 bits. A float of 2^63 or more is a multiple of 2^40,
    // so its low 16 bits are 0; not-a-number and infinities are given the same 0.
    std::uint16_t low = 0;
    // Each range test keeps its cast defined, and both are false for not-a-number, which leaves
    // low at 0.
    if (std::fabs(scaled) < 2147483648.0f) {
        low = static_cast<std::uint16_t>(static_cast<std::int32_t>(scaled));
    } else if (std::fabs(scaled) < 9223372036854775808.0f) {
        low = static_cast<std::uint16_t>(static_cast<std::int64_t>(scaled));
    }
    return static_cast<std::int16_t>(low);
}

void AudioClipExporter::ConvertAndWrite(std::FILE* file, std::span<const float> samples) {
    CheckSize(samples.size());
    if (samples.empty()) return;
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        Put16(&bytes[2 * i], static_cast<std::uint16_t>(ToPcm16(samples[i])));
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ThrowFileError("cannot write samples");
}

void AudioClipExporter::WriteHeader(std::FILE* file, std::span<const float> data) {
    CheckSize(data.size());
    errno = 0;
    if (std::fseek(file, 0, SEEK_END) != 0) ThrowFileError("cannot measure the file");
    const long length = std::ftell(file);
    // Also catches the -1 that ftell returns on failure, and keeps length - 8 below from going
    // negative.
    if (length < 8) ThrowFileError("cannot measure the file");
    if (static_cast<std::uint64_t>(length) - 8 > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("file of " + std::to_string(length) + " bytes is too long for a WAV header");
    }
    std::array<std::uint8_t, HEADER_SIZE> header{};
    PutTag(&header[0], "RIFF");
    // The chunk size leaves out the tag and this field, 8 bytes together: one stereo frame makes a
    // 48-byte file and a chunk size of 40, which is 36 + 4.
    Put32(&header[4], static_cast<std::uint32_t>(length - 8));
    PutTag(&header[8], "WAVE");
    PutTag(&header[12], "fmt ");
    Put32(&header[16], 16);
    Put16(&header[20], 1);
    Put16(&header[22], kChannels);
    Put32(&header[24], kSampleRate);
    Put32(&header[28], kByteRate);
    Put16(&header[32], kBlockAlign);
    Put16(&header[34], kBitsPerSample);
    PutTag(&header[36], "data");
    // Agrees with the chunk size above only if `data` is the same span that ConvertAndWrite
    // appended after the reserved header.
    Put32(&header[40], static_cast<std::uint32_t>(data.size() * 2));
    errno = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0) ThrowFileError("cannot rewind the file");
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        ThrowFileError("cannot write the header");
}

std::shared_ptr<AudioClip> AudioClipExporter::TrimSilence(const AudioClip& clip, float min) {
    return TrimSilence(clip.data(), min, clip.channels(), clip.frequency(), false, false);
}

std::shared_ptr<AudioClip> AudioClipExporter::TrimSilence(std::span<const float> samples, float min,
                                                          int channels, int hz) {
    return TrimSilence(samples, min, channels, hz, false, false);
}

std::shared_ptr<AudioClip> AudioClipExporter::TrimSilence(std::span<const float> samples, float min,
                                                          int channels, int hz, bool /*is3D*/, bool stream) {
    // Also prevents a division by zero when values are turned into frames below.
    if (channels < 1)
        throw std::invalid_argument("cannot trim audio of " + std::to_string(channels) + " channels");
    // The comparison is false for not-a-number, so such values count as silence.
    const auto loud = [min](float v) { return std::fabs(v) > min; };
    std::size_t first = 0;
    while (first < samples.size() && !loud(samples[first])) ++first;
    if (first == samples.size()) return AudioClip::Create("TempClip", 0, channels, hz, stream);
    // Needs no lower bound, since the value at `first` is loud and stops the search.
    std::size_t last = samples.size() - 1;
    while (!loud(samples[last])) --last;

    const auto width = static_cast<std::size_t>(channels);
    // With 2 channels, 7 values and loud ones at 3 and 6, firstFrame is 1 and frames is 3; begin
    // is 2 and end is 7 rather than 8, so 5 values go into a clip with room for 6.
    const std::size_t firstFrame = first / width;
    const std::size_t frames = last / width - firstFrame + 1;
    const std::size_t begin = firstFrame * width;
    const std::size_t end = std::min(samples.size(), (firstFrame + frames) * width);
    auto clip = AudioClip::Create("TempClip", frames, channels, hz, stream);
    clip->SetData(samples.subspan(begin, end - begin), 0);
    return clip;
}

}  // namespace hw
