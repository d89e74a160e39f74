#include "platform/engine/ObjectHeap.h"

#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define HW_HEAP_HUGE_PAGES 1
#endif

#include "platform/engine/AddressSanitizer.h"

#ifdef HW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace hw {
namespace {

#ifdef HW_ADDRESS_SANITIZER
constexpr bool kPoison = true;
void Poison(void* at, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(at, bytes); }
void Unpoison(void* at, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(at, bytes); }
#else
constexpr bool kPoison = false;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

}  // namespace

ObjectHeap::~ObjectHeap() {
    for (Slab* slab = m_Slabs; slab;) {
        Slab* previous = slab->previous;
        Unpoison(slab, slab->bytes);
        std::free(slab);
        slab = previous;
    }
}

void* ObjectHeap::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargestBlock) return ::operator new(size);
    const std::size_t index = (size - 1) / kBlockAlignment;
    const std::size_t blockBytes = (index + 1) * kBlockAlignment;
    std::lock_guard lock(m_Mutex);
    SizeClass& sizeClass = m_Classes[index];
    std::byte* block;
    if (sizeClass.free && (!kPoison || sizeClass.freeCount > kQuarantine)) {
        Unpoison(sizeClass.free, sizeof(FreeBlock));
        block = reinterpret_cast<std::byte*>(sizeClass.free);
        sizeClass.free = sizeClass.free->next;
        if (!sizeClass.free) sizeClass.freeTail = nullptr;
        --sizeClass.freeCount;
    } else {
        if (sizeClass.next == sizeClass.end) Grow(sizeClass, blockBytes);
        block = sizeClass.next;
        sizeClass.next += blockBytes;
    }
    Unpoison(block, size);
    Poison(block + size, blockBytes - size);
    ++m_LiveBlocks;
    ++m_BlocksHandedOut;
    return block;
}

void ObjectHeap::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargestBlock) {
        ::operator delete(block);  // the unsized form: not every compiler declares the sized one
        return;
    }
    const std::size_t index = (size - 1) / kBlockAlignment;
    std::lock_guard lock(m_Mutex);
    SizeClass& sizeClass = m_Classes[index];
    Unpoison(block, sizeof(FreeBlock));
    auto* freed = new (block) FreeBlock{nullptr};
    if (kPoison) {
        // Oldest first: a block is handed out again only after kQuarantine later frees.
        if (sizeClass.freeTail) {
            Unpoison(sizeClass.freeTail, sizeof(FreeBlock));
            sizeClass.freeTail->next = freed;
            Poison(sizeClass.freeTail, sizeof(FreeBlock));
        } else {
            sizeClass.free = freed;
        }
        sizeClass.freeTail = freed;
        Poison(block, (index + 1) * kBlockAlignment);
    } else {
        // Newest first: its lines are the likeliest still in the cache.
        freed->next = sizeClass.free;
        sizeClass.free = freed;
    }
    ++sizeClass.freeCount;
    --m_LiveBlocks;
}

void ObjectHeap::Grow(SizeClass& sizeClass, std::size_t blockBytes) {
    // Slabs double up to the largest size, so a small program stays small and a big scene gets
    // few, huge-page-sized slabs. The first line of a slab links it into the heap's list.
    const std::size_t slabBytes = sizeClass.slabBytes;
    const std::size_t alignment = slabBytes == kLargestSlabBytes ? kLargestSlabBytes : kBlockAlignment;
    void* memory = std::aligned_alloc(alignment, slabBytes);
    if (!memory) throw std::bad_alloc();
#ifdef HW_HEAP_HUGE_PAGES
    // Only advice: where transparent huge pages are off the slab is simply made of small pages.
    if (slabBytes == kLargestSlabBytes) madvise(memory, slabBytes, MADV_HUGEPAGE);
#endif
    m_Slabs = new (memory) Slab{m_Slabs, slabBytes};
    m_ReservedBytes += slabBytes;
    auto* bytes = static_cast<std::byte*>(memory);
    sizeClass.next = bytes + kBlockAlignment;
    sizeClass.end = sizeClass.next + (slabBytes - kBlockAlignment) / blockBytes * blockBytes;
    Poison(sizeClass.next, slabBytes - kBlockAlignment);
    if (slabBytes < kLargestSlabBytes) sizeClass.slabBytes = slabBytes * 2;
}

std::size_t ObjectHeap::liveBlocks() const {
    std::lock_guard lock(m_Mutex);
    return m_LiveBlocks;
}

std::uint64_t ObjectHeap::blocksHandedOut() const {
    std::lock_guard lock(m_Mutex);
    return m_BlocksHandedOut;
}

std::size_t ObjectHeap::reservedBytes() const {
    std::lock_guard lock(m_Mutex);
    return m_ReservedBytes;
}

ObjectHeap& ObjectHeap::Global() {
    // Never destroyed: objects owned by other statics may be freed after this function's statics
    // would have been, and the slabs belong to the process anyway.
    static ObjectHeap* heap = new ObjectHeap();
    return *heap;
}

}  // namespace hw
