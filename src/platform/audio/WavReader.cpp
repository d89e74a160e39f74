/*
 * Turns the bytes of a WAV file into an AudioClip of float values. ReadFile loads the whole file
 * and hands it to Parse, which walks the chunks, has CheckFormat vet the format chunk and then
 * runs Decode over every value of the first data chunk. Decode and the frame arithmetic do no
 * checks of their own and rely on that vetting, so the format must come before the data. Failures
 * return nullptr and leave a reason in `problem`.
 */
#include "platform/audio/WavReader.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace hw {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Far beyond any sound the game ships; keeps a damaged header from asking for gigabytes.
constexpr std::uint64_t kMaxValues = std::uint64_t(1) << 28;

// WAV numbers are little-endian; putting them together byte by byte works on any host and at any
// alignment. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct Format {
    std::uint16_t encoding = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// `f` must have passed CheckFormat: the last case of each branch takes the one width left over,
// and `p` must have bits / 8 readable bytes.
float Decode(const unsigned char* p, const Format& f) {
    if (f.encoding == kFormatFloat) {
        if (f.bits == 32) {
            float v;
            std::uint32_t raw = U32(p);
            // Copying the bits reinterprets them as a float without breaking the aliasing rules.
            std::memcpy(&v, &raw, sizeof v);
            return v;
        }
        double v;
        const std::uint64_t raw = std::uint64_t(U32(p)) | std::uint64_t(U32(p + 4)) << 32;
        std::memcpy(&v, &raw, sizeof v);
        return static_cast<float>(v);
    }
    switch (f.bits) {
        case 8:
            // 0 becomes -1, 128 becomes 0 and 255 becomes 0.9921875.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the shift back down carries the
            // sign along: FF FF FF becomes 0xFFFFFF00, or -256, and then -1.
            const std::int32_t v =
                static_cast<std::int32_t>(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

bool CheckFormat(const Format& f, std::string& problem) {
    const bool pcm =
        f.encoding == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool flt = f.encoding == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !flt) {
        problem = "encoding " + std::to_string(f.encoding) + " with " + std::to_string(f.bits) +
                  " bits is not supported (integer PCM of 8, 16, 24 or 32 bits, or float of 32 or 64 bits)";
        return false;
    }
    if (f.channels < 1 || f.rate < 1) {
        problem =
            std::to_string(f.channels) + " channels at " + std::to_string(f.rate) + " Hz is not a sound";
        return false;
    }
    // Parse counts frames by block size but steps through values by sample width, so the two must
    // agree: 16-bit stereo needs 2 * 2 = 4. With the checks above, this also rules out a zero
    // divisor there.
    if (f.blockAlign != f.channels * (f.bits / 8)) {
        problem = "block size " + std::to_string(f.blockAlign) + " does not match " +
                  std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> WavReader::Parse(std::span<const unsigned char> bytes, std::string name,
                                            std::string& problem) {
    // The size field in bytes 4 to 7 is not read; the real length of `bytes` sets the limits.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        problem = "not a RIFF WAVE file";
        return nullptr;
    }
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes, so a shorter tail ends the walk, and `available` below cannot
    // wrap around.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint64_t size = U32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                problem = "the format chunk is " + std::string(size > available ? "cut short" : "too small");
                return nullptr;
            }
            const unsigned char* p = bytes.data() + body;
            format.encoding = U16(p);
            format.channels = U16(p + 2);
            format.rate = U32(p + 4);
            format.blockAlign = U16(p + 12);
            format.bits = U16(p + 14);
            if (format.encoding == kFormatExtensible) {
                // The sub-format GUID fills bytes 24 to 39, hence the minimum of 40.
                if (size < 40) {
                    problem = "the extensible format chunk is too small";
                    return nullptr;
                }
                format.encoding = U16(p + 24);  // the sub-format GUID starts with the plain code
            }
            if (!CheckFormat(format, problem)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                problem = "the data chunk comes before the format chunk";
                return nullptr;
            }
            if (size > available) {
                problem = "the data chunk is cut short (" + std::to_string(available) + " of " +
                          std::to_string(size) + " bytes present)";
                return nullptr;
            }
            // A partial frame at the end is dropped: 10 bytes in blocks of 4 give 2 frames.
            const std::size_t frames = size / format.blockAlign;
            // Tested before the vector is allocated, in 64 bits so that the product cannot wrap.
            if (std::uint64_t(frames) * format.channels > kMaxValues) {
                problem = "the sound is too long to load";
                return nullptr;
            }
            std::vector<float> values(frames * format.channels);
            const std::size_t width = format.bits / 8;
            const unsigned char* p = bytes.data() + body;
            // Values keep the file's interleaved order, one per channel within each frame.
            for (std::size_t i = 0; i < values.size(); ++i) values[i] = Decode(p + i * width, format);
            auto clip =
                AudioClip::Create(std::move(name), frames, format.channels, static_cast<int>(format.rate));
            clip->SetData(values, 0);
            return clip;
        }
        // A body at 20 with size 5 puts the next chunk at 26. A skipped chunk that claims more
        // than is left moves `at` past the end, which ends the loop.
        at = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    problem = haveFormat ? "there is no data chunk" : "there is no format chunk";
    return nullptr;
}

std::shared_ptr<AudioClip> WavReader::ReadFile(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot open audio clip \"" + path + "\"";
        return nullptr;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto clip = Parse(bytes, std::filesystem::path(path).stem().string(), problem);
    // Parse does not know the path, so its reason is prefixed with it here.
    if (!clip) problem = "audio clip \"" + path + "\": " + problem;
    return clip;
}

}  // namespace hw
