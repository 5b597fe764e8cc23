#include "engine/core/RecycledBlocks.h"

#include <new>

namespace booster {

RecycledBlocks::RecycledBlocks(std::size_t smallest, std::size_t classes, std::size_t keepPerClass, Spacing spacing)
    : m_classBytes(smallest < sizeof(Free) ? sizeof(Free) : smallest), m_spacing(spacing), m_keep(keepPerClass),
      m_heads(classes, nullptr), m_counts(classes, 0) {}

RecycledBlocks::~RecycledBlocks() {
    for (Free* head : m_heads)
        while (head) {
            Free* next = head->next;
            ::operator delete(head);
            head = next;
        }
}

std::size_t RecycledBlocks::classOf(std::size_t size) const {
    if (size == 0) return 0;
    std::size_t c = 1;
    if (m_spacing == Spacing::Multiples) c = (size + m_classBytes - 1) / m_classBytes;
    else
        while (c <= m_counts.size() && bytesOf(c) < size) ++c;
    return c > m_counts.size() ? 0 : c;
}

std::size_t RecycledBlocks::bytesOf(std::size_t c) const {
    return m_spacing == Spacing::Multiples ? m_classBytes * c : m_classBytes << (c - 1);
}

void* RecycledBlocks::allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == 0) return ::operator new(size == 0 ? 1 : size);
    if (Free* b = m_heads[c - 1]) {
        m_heads[c - 1] = b->next;
        --m_counts[c - 1];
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
    b->next = m_heads[c - 1];
    m_heads[c - 1] = b;
    ++m_counts[c - 1];
}

void RecycledBlocks::reserve(std::size_t size, std::size_t count) {
    const std::size_t c = classOf(size);
    if (c == 0) return;
    while (m_counts[c - 1] < count && m_counts[c - 1] < m_keep) {
        auto* b = static_cast<Free*>(::operator new(bytesOf(c)));
        b->next = m_heads[c - 1];
        m_heads[c - 1] = b;
        ++m_counts[c - 1];
    }
}

std::size_t RecycledBlocks::freeBlocks(std::size_t size) const {
    const std::size_t c = classOf(size);
    return c == 0 ? 0 : m_counts[c - 1];
}

} // namespace booster
