#pragma once
// Free lists of memory blocks in size classes (multiples of the smallest, or its doublings), for storage that
// comes and goes in play: routine frames, the physics library's pairs and arrays. A released block waits in
// its class's list for the next request of that class instead of going back to the heap, and reserve() fills
// a class ahead of play, so that even the first uses allocate nothing. A class keeps at most `keepPerClass`
// free blocks; beyond that, and for sizes above the largest class, blocks come from and go back to the heap.
// Not thread-safe: one owner, or a lock around it.
#include <cstddef>
#include <vector>

namespace booster {

class RecycledBlocks {
  public:
    enum class Spacing { Multiples, Doublings };
    // Class i holds blocks of smallest × (i + 1) bytes (Multiples) or smallest × 2^i (Doublings).
    RecycledBlocks(std::size_t smallest, std::size_t classes, std::size_t keepPerClass,
                   Spacing spacing = Spacing::Multiples);
    ~RecycledBlocks();
    RecycledBlocks(const RecycledBlocks&) = delete;
    RecycledBlocks& operator=(const RecycledBlocks&) = delete;

    // At least `size` bytes, aligned as operator new aligns.
    void* allocate(std::size_t size);
    // Gives back a block from allocate() of the same `size`.
    void release(void* p, std::size_t size) noexcept;
    // Tops the class of `size` up to `count` free blocks (heap allocations made now), within the cap.
    void reserve(std::size_t size, std::size_t count);
    // Free blocks waiting in the class of `size` (0 for sizes no class holds).
    std::size_t freeBlocks(std::size_t size) const;
    std::size_t largest() const { return bytesOf(m_counts.size()); }

  private:
    struct Free {
        Free* next;
    };
    std::size_t classOf(std::size_t size) const; // 1-based; 0 when no class holds it
    std::size_t bytesOf(std::size_t c) const;    // block size of the 1-based class c
    std::size_t m_classBytes;
    Spacing m_spacing;
    std::size_t m_keep;
    std::vector<Free*> m_heads;
    std::vector<std::size_t> m_counts;
};

} // namespace booster
