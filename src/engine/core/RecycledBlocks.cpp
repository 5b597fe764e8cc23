#include "engine/core/RecycledBlocks.h"

#include <new>

// Under AddressSanitizer a free block is poisoned past its link to the next free block, so that a
// use of storage after its release is reported as it would be for storage given back to the heap.
// The link itself stays readable: the leak checker follows pointers only through readable memory,
// and would otherwise call every free block after the first of its list a leak.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOOSTER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BOOSTER_ASAN 1
#endif
#ifdef BOOSTER_ASAN
#include <sanitizer/asan_interface.h>
#define BOOSTER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BOOSTER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BOOSTER_POISON(p, n) ((void)(p), (void)(n))
#define BOOSTER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace booster {

namespace {
// A free block's link to the next, and the poison on the rest of the block.
struct Link {
    static void* next(void* block) { return *static_cast<void**>(block); }
    static void set(void* block, std::size_t bytes, void* next) {
        *static_cast<void**>(block) = next;
        BOOSTER_POISON(static_cast<char*>(block) + sizeof(void*), bytes - sizeof(void*));
    }
};
} // namespace

RecycledBlocks::RecycledBlocks(std::size_t smallest, std::size_t classes, std::size_t keepPerClass,
                               Spacing spacing)
    : m_classBytes(smallest < sizeof(Free) ? sizeof(Free) : smallest), m_spacing(spacing),
      m_keep(keepPerClass), m_heads(classes, nullptr), m_counts(classes, 0) {}

RecycledBlocks::~RecycledBlocks() {
    for (std::size_t c = 1; c <= m_heads.size(); ++c)
        for (Free* head = m_heads[c - 1]; head;) {
            auto* next = static_cast<Free*>(Link::next(head));
            BOOSTER_UNPOISON(head, bytesOf(c));
            ::operator delete(head);
            head = next;
        }
}

std::size_t RecycledBlocks::classOf(std::size_t size) const {
    if (size == 0) return 0;
    std::size_t c = 1;
    if (m_spacing == Spacing::Multiples)
        c = (size + m_classBytes - 1) / m_classBytes;
    else
        while (c <= m_counts.size() && bytesOf(c) < size)
            ++c;
    return c > m_counts.size() ? 0 : c;
}

std::size_t RecycledBlocks::bytesOf(std::size_t c) const {
    return m_spacing == Spacing::Multiples ? m_classBytes * c : m_classBytes << (c - 1);
}

void* RecycledBlocks::allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == 0) return ::operator new(size == 0 ? 1 : size);
    if (Free* b = m_heads[c - 1]) {
        m_heads[c - 1] = static_cast<Free*>(Link::next(b));
        --m_counts[c - 1];
        BOOSTER_UNPOISON(b, bytesOf(c));
        return b;
    }
    return ::operator new(bytesOf(c));
}

void RecycledBlocks::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t c = classOf(size);
    if (c == 0 || m_counts[c - 1] >= m_keep) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<Free*>(p);
    Link::set(b, bytesOf(c), m_heads[c - 1]);
    m_heads[c - 1] = b;
    ++m_counts[c - 1];
}

void RecycledBlocks::reserve(std::size_t size, std::size_t count) {
    const std::size_t c = classOf(size);
    if (c == 0) return;
    while (m_counts[c - 1] < count && m_counts[c - 1] < m_keep) {
        auto* b = static_cast<Free*>(::operator new(bytesOf(c)));
        Link::set(b, bytesOf(c), m_heads[c - 1]);
        m_heads[c - 1] = b;
        ++m_counts[c - 1];
    }
}

std::size_t RecycledBlocks::freeBlocks(std::size_t size) const {
    const std::size_t c = classOf(size);
    return c == 0 ? 0 : m_counts[c - 1];
}

} // namespace booster
