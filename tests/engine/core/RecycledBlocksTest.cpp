/*
 * Checks that released blocks are kept per size class and handed out again without the heap, up to
 * a cap per class. Each test builds its own RecycledBlocks, releases every block with a size of
 * the class it was allocated from, and reads freeBlocks to see what is kept. An alloc::Scope
 * counts heap allocations from its declaration on, so where it is declared decides what is
 * measured.
 */
#include "engine/core/RecycledBlocks.h"
#include "engine/core/AllocCounter.h"

#include <gtest/gtest.h>

using namespace booster;

namespace {

TEST(RecycledBlocks, AReleasedBlockServesTheNextRequestOfItsClassOnly) {
    using S = RecycledBlocks::Spacing;
    const struct {
        S spacing;
        std::size_t first, sameClass, otherClass;
    } cases[] = {
        {S::Multiples, 65, 128, 129},  // classes of 64: 65..128 share one
        {S::Doublings, 129, 256, 257}, // doublings of 64: 129..256 share one
        {S::Doublings, 1, 64, 65},     // the smallest class
    };
    for (const auto& c : cases) {
        RecycledBlocks blocks(64, 8, 4, c.spacing);
        void* a = blocks.allocate(c.first);
        blocks.release(a, c.first);
        EXPECT_EQ(blocks.freeBlocks(c.sameClass), 1u);
        EXPECT_EQ(blocks.freeBlocks(c.otherClass), 0u);
        // Block a is still on its free list here, so this request must come from elsewhere and
        // have another address.
        void* other = blocks.allocate(c.otherClass);
        EXPECT_NE(other, a);
        // Opened after the other class went to the heap, so only the reuse is counted.
        alloc::Scope s;
        void* b = blocks.allocate(c.sameClass);
        EXPECT_EQ(b, a) << c.first << " then " << c.sameClass;
        EXPECT_EQ(s.allocations(), 0u);
        blocks.release(b, c.sameClass);
        blocks.release(other, c.otherClass);
    }
}

TEST(RecycledBlocks, ReserveFillsAClassAheadWithinItsCap) {
    // The cap is 3 blocks a class. Sizes 100 and 128 both fall in the class 65..128, so they name
    // the same free list.
    RecycledBlocks blocks(64, 4, 3);
    blocks.reserve(100, 2);
    EXPECT_EQ(blocks.freeBlocks(100), 2u);
    blocks.reserve(100, 2); // tops up to 2: nothing more
    EXPECT_EQ(blocks.freeBlocks(100), 2u);
    blocks.reserve(100, 10); // the cap holds
    EXPECT_EQ(blocks.freeBlocks(100), 3u);
    void* p[4];
    alloc::Scope s;
    for (int i = 0; i < 3; ++i)
        p[i] = blocks.allocate(128);
    EXPECT_EQ(s.allocations(), 0u) << "reserved blocks come without the heap";
    p[3] = blocks.allocate(128);
    EXPECT_EQ(s.allocations(), 1u);
    for (void* q : p)
        blocks.release(q, 128);
    EXPECT_EQ(blocks.freeBlocks(128), 3u) << "past the cap a block goes back to the heap";
}

TEST(RecycledBlocks, SizesPastTheLargestClassUseTheHeapEachTime) {
    RecycledBlocks blocks(64, 4, 8, RecycledBlocks::Spacing::Doublings);
    // Four doubling classes from 64 are 64, 128, 256 and 512.
    EXPECT_EQ(blocks.largest(), 512u);
    blocks.reserve(4096, 3);
    EXPECT_EQ(blocks.freeBlocks(4096), 0u);
    void* p = blocks.allocate(4096);
    blocks.release(p, 4096);
    EXPECT_EQ(blocks.freeBlocks(4096), 0u);
    alloc::Scope s;
    // The same size was released just before, yet this still costs one allocation, as nothing that
    // large is kept.
    blocks.release(blocks.allocate(4096), 4096);
    EXPECT_EQ(s.allocations(), 1u);
}

} // namespace
