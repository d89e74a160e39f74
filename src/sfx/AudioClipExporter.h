#pragma once
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace hw {

/// Writes float sample buffers as 16-bit PCM WAV files and trims silence from buffers and clips.
/// The format fields are fixed to what the synthesiser renders: every buffer is declared as
/// 2-channel 44100 Hz audio, whatever it holds. File errors are not handled here: they are thrown
/// as std::system_error (std::length_error for a buffer too big for a WAV file), after the file
/// has been closed.
class AudioClipExporter {
public:
    static constexpr int HEADER_SIZE = 44;

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    /// Writes `data` to `filename` (with ".wav" appended unless it already ends so, in any case)
    /// and logs the final name. Values are scaled by 32767 and truncated, never clamped: beyond
    /// ±1.0 they wrap around. Returns true; failures throw.
    static bool Save(const std::string& filename, std::span<const float> data);
    /// The name `Save` writes to for `filename`.
    static std::string WavFileName(const std::string& filename);

    /// Creates (or truncates) the file and reserves the header with 44 zero bytes.
    static File CreateEmpty(const std::string& filepath);
    /// Appends every value as a little-endian signed 16-bit sample, in one write.
    static void ConvertAndWrite(std::FILE* file, std::span<const float> samples);
    /// Writes the header at the start of the file: the chunk size from the file's current length,
    /// the data size from the number of values in `data`.
    static void WriteHeader(std::FILE* file, std::span<const float> data);

    /// The 16-bit value `Save` stores for `value`. Not-a-number and infinities store 0.
    static std::int16_t ToPcm16(float value);

    /// Trims leading and trailing silence (magnitude at most `min`) from a clip's data; the new
    /// clip has the source's channels and rate. See the multi-channel form for frames.
    static std::shared_ptr<AudioClip> TrimSilence(const AudioClip& clip, float min);
    static std::shared_ptr<AudioClip> TrimSilence(std::span<const float> samples, float min, int channels,
                                                  int hz);
    /// Keeps the values from the first to the last one louder than `min`, widened to whole frames
    /// of `channels` values so interleaved channels stay aligned (a trailing partial frame is padded
    /// with 0). The result is a clip named "TempClip"; with nothing louder than `min` it is an
    /// empty clip of 0 frames. `is3D` has no effect.
    static std::shared_ptr<AudioClip> TrimSilence(std::span<const float> samples, float min, int channels,
                                                  int hz, bool is3D, bool stream);
};

}  // namespace hw
