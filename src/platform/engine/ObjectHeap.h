#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace hw {

/// Storage for engine objects: scene objects, their transforms and components, run-time assets.
///
/// A frame walks thousands of components and the transforms they move; from the general heap those
/// sit wherever malloc put them, between strings and vectors, each behind a header, so a large
/// scene's frame waits on memory more than it computes. Here every object size class has slabs of
/// its own, filled in creation order: the transforms of a level lie side by side, the components of
/// one type side by side, each block starts on a cache line (a 128-byte component is exactly two
/// lines, never three), and the big slabs ask the kernel for huge pages, so a walk over 100,000
/// objects is a few streams the prefetcher follows rather than a scatter of page misses.
///
/// Blocks are 64-byte multiples up to kLargestBlock; larger requests go to the general heap. A freed
/// block goes on its class's free list and is handed out again before the slab grows, so a level
/// loaded and unloaded over and over keeps a flat footprint. Slabs are never given back (they live
/// as long as the process). All calls lock one mutex: objects are created and freed on the main
/// thread, but an asset released on a worker must not corrupt the lists.
///
/// Under AddressSanitizer the heap keeps the checks the general heap would give: a block's slack
/// beyond the size asked for, free blocks and the unused rest of a slab are poisoned, and a freed
/// block waits behind kQuarantine others of its class before it is handed out again, so a stale
/// pointer to a destroyed object is reported instead of reading whichever object took its place.
class ObjectHeap {
public:
    static constexpr std::size_t kBlockAlignment = 64;
    static constexpr std::size_t kLargestBlock = 2048;

    ObjectHeap() = default;
    ~ObjectHeap();
    ObjectHeap(const ObjectHeap&) = delete;
    ObjectHeap& operator=(const ObjectHeap&) = delete;

    /// A block of at least `size` bytes, aligned to kBlockAlignment when it comes from a slab. Throws
    /// std::bad_alloc when the system has no memory left.
    void* Allocate(std::size_t size);
    /// Gives back a block from Allocate; `size` must be the size it was asked for (sized delete).
    void Free(void* block, std::size_t size) noexcept;

    /// Blocks handed out and not freed, slab ones only.
    std::size_t liveBlocks() const;
    /// Slab blocks handed out since the heap was made (a benchmark counts them as allocations).
    std::uint64_t blocksHandedOut() const;
    /// Bytes of slab memory reserved from the system.
    std::size_t reservedBytes() const;

    /// The process-wide heap behind Object's operator new.
    static ObjectHeap& Global();

private:
    static constexpr std::size_t kClassCount = kLargestBlock / kBlockAlignment;
    static constexpr std::size_t kFirstSlabBytes = 16 * 1024;
    static constexpr std::size_t kLargestSlabBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kQuarantine = 1024;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        Slab* previous;  // every slab of the heap, newest first, freed with the heap
        std::size_t bytes;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;  // handed out first
        FreeBlock* freeTail = nullptr;
        std::size_t freeCount = 0;
        std::byte* next = nullptr;  // bump pointer into the newest slab
        std::byte* end = nullptr;
        std::size_t slabBytes = kFirstSlabBytes;
    };

    void Grow(SizeClass& sizeClass, std::size_t blockBytes);

    mutable std::mutex m_Mutex;
    std::array<SizeClass, kClassCount> m_Classes{};
    Slab* m_Slabs = nullptr;
    std::size_t m_LiveBlocks = 0;
    std::uint64_t m_BlocksHandedOut = 0;
    std::size_t m_ReservedBytes = 0;
};

}  // namespace hw
