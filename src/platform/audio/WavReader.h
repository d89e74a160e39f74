#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace hw {

/// Reads RIFF WAVE files into clips: integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or
/// 64 bits, plain or in the extensible layout, any channel count and rate. Chunks other than "fmt "
/// and "data" are skipped. Values become floats in -1..1 (integers divided by 2^(bits-1)).
class WavReader {
public:
    /// The clip of a WAV file, named after the file's stem; nullptr with `problem` set (a whole
    /// sentence naming the file) when the file cannot be read or is not a WAV file we can decode.
    static std::shared_ptr<AudioClip> ReadFile(const std::string& path, std::string& problem);
    /// The same for bytes in memory; `problem` then names no file.
    static std::shared_ptr<AudioClip> Parse(std::span<const unsigned char> bytes, std::string name,
                                            std::string& problem);
};

}  // namespace hw
