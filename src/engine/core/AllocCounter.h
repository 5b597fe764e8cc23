#pragma once
#include <cstdint>

namespace booster::alloc {

// Heap allocations (operator new, any size) made by this process so far. The engine replaces the
// global allocation functions to count them; reports, tests and benchmarks read the difference.
std::uint64_t count();

class Scope {
  public:
    Scope() : m_start(count()) {}
    std::uint64_t allocations() const { return count() - m_start; }

  private:
    std::uint64_t m_start;
};

} // namespace booster::alloc
