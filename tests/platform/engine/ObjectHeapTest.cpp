#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TestWorld.h"
#include "platform/engine/ObjectHeap.h"

namespace hw {
namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ObjectHeap, BlocksOfAClassLieSideBySideOnCacheLines) {
    struct Case {
        std::size_t size;
        std::size_t stride;  // the block a request of `size` takes
    };
    const Case cases[] = {{1, 64}, {63, 64}, {64, 64}, {65, 128}, {128, 128}, {330, 384}, {2048, 2048}};
    for (const Case& c : cases) {
        ObjectHeap heap;
        // Enough blocks to fill the first slabs, so the test crosses from one slab into the next.
        std::vector<void*> blocks;
        for (int i = 0; i < 200; ++i) blocks.push_back(heap.Allocate(c.size));
        EXPECT_EQ(heap.liveBlocks(), blocks.size()) << c.size;
        int adjacent = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(Address(blocks[i]) % ObjectHeap::kBlockAlignment, 0u) << c.size << " block " << i;
            if (i > 0 && Address(blocks[i]) == Address(blocks[i - 1]) + c.stride) ++adjacent;
        }
        // Only a change of slab breaks the run (slabs double from 16 KB, so there are few).
        EXPECT_GE(adjacent, static_cast<int>(blocks.size()) - 8) << c.size;
        std::vector<std::uintptr_t> sorted;
        for (void* b : blocks) sorted.push_back(Address(b));
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(sorted[i] - sorted[i - 1], c.stride) << c.size << ": blocks overlap";
        // Every byte asked for is writable.
        for (void* b : blocks) std::fill_n(static_cast<unsigned char*>(b), c.size, 0xAB);
        for (void* b : blocks) heap.Free(b, c.size);
        EXPECT_EQ(heap.liveBlocks(), 0u) << c.size;
    }
}

TEST(ObjectHeap, LargeRequestsGoToTheGeneralHeap) {
    ObjectHeap heap;
    void* block = heap.Allocate(ObjectHeap::kLargestBlock + 1);
    std::fill_n(static_cast<unsigned char*>(block), ObjectHeap::kLargestBlock + 1, 0x5A);
    EXPECT_EQ(heap.liveBlocks(), 0u);
    EXPECT_EQ(heap.reservedBytes(), 0u);
    heap.Free(block, ObjectHeap::kLargestBlock + 1);
}

TEST(ObjectHeap, LoadingAndUnloadingOverAndOverKeepsTheFootprintFlat) {
    ObjectHeap heap;
    const std::size_t sizes[] = {120, 330, 200};  // a scene's objects, transforms and components
    std::vector<std::pair<void*, std::size_t>> live;
    std::vector<std::size_t> reserved;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 5000; ++i) {
            const std::size_t size = sizes[i % 3];
            live.emplace_back(heap.Allocate(size), size);
        }
        // Teardown in an order of its own, as a scene's destruction is.
        std::reverse(live.begin(), live.end());
        for (auto [block, size] : live) heap.Free(block, size);
        live.clear();
        reserved.push_back(heap.reservedBytes());
    }
    EXPECT_GT(reserved.front(), 0u);
    // Once the free blocks cover a whole load (under AddressSanitizer after the quarantine fills),
    // the heap never grows again.
    EXPECT_EQ(reserved[3], reserved.back());
    EXPECT_EQ(heap.liveBlocks(), 0u);
}

TEST(ObjectHeap, SceneObjectsTheirTransformsAndComponentsComeFromIt) {
    RegisterAllTypes();
    TestWorld world;
    world.engine().CreateObject("First");  // whatever the first object brings along (its scene)
    const std::size_t before = ObjectHeap::Global().liveBlocks();
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = world.engine().CreateObject("Heaped" + std::to_string(i));
        objects.push_back(&o);
    }
    EXPECT_EQ(ObjectHeap::Global().liveBlocks(), before + 100) << "an object and its transform each";
    for (SceneObject* o : objects) {
        EXPECT_EQ(Address(o) % ObjectHeap::kBlockAlignment, 0u);
        EXPECT_EQ(Address(&o->transform()) % ObjectHeap::kBlockAlignment, 0u);
    }
    for (SceneObject* o : objects) Destroy(*o);
    world.Step();
    EXPECT_EQ(ObjectHeap::Global().liveBlocks(), before);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ObjectHeapDeathTest, AStalePointerToADestroyedObjectIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ObjectHeap heap;
            auto* block = static_cast<volatile int*>(heap.Allocate(100));
            heap.Free(const_cast<int*>(block), 100);
            [[maybe_unused]] int stale = *block;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            ObjectHeap heap;
            auto* block = static_cast<volatile char*>(heap.Allocate(100));
            [[maybe_unused]] char beyond = block[110];  // inside the 128-byte block, past what was asked
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace hw
