#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/NrbfGraph.h"

namespace hw {

/// Decodes any well-formed MS-NRBF stream into an object graph, with no engine dependency so that
/// it can be fuzzed on its own.
///
/// Contract: the reader never trusts a count or length before checking it against the bytes that
/// remain, so truncated, oversized or nonsensical input costs at most a small multiple of its own
/// size in memory and one pass in time. Any such input yields no graph and a one-line reason that
/// names the byte offset. References may point forwards or backwards; they are resolved once the
/// message end has been read, and a reference to an object the stream never defines is an error.
/// Bytes after the message end are not part of the stream and are ignored, as the .NET reader does.
class NrbfReader {
public:
    /// Records nested inside other records (structs inside structs, arrays inside arrays) deeper
    /// than this are refused: the reader recurses, and the stack must stay bounded.
    static constexpr int kMaxNesting = 128;
    /// The format allows at most this many dimensions, and no array more elements than this.
    static constexpr std::int32_t kMaxRank = 32;
    static constexpr std::int64_t kMaxArrayElements = 0x7FFFFFFF;

    static std::optional<NrbfGraph> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace hw
