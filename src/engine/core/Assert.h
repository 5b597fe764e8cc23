#pragma once
// Asserts for programmer errors: invariants that only a bug in our own code can break. Active in
// debug and sanitizer builds, compiled out of release builds (their condition is not evaluated
// there). Bad data from files, saves or scripts is never asserted on: it goes to the log.
//
//     BOOSTER_ASSERT(index < m_steps.size(), "a step slot past the end");
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(BOOSTER_ASSERTS)
#define BOOSTER_ASSERTS_ON 1
#define BOOSTER_ASSERT(cond, what)                                                                           \
    do {                                                                                                     \
        if (!(cond)) ::booster::detail::assertFailed(#cond, what, __FILE__, __LINE__);                       \
    } while (false)
#else
#define BOOSTER_ASSERTS_ON 0
#define BOOSTER_ASSERT(cond, what)                                                                           \
    do {                                                                                                     \
        (void)sizeof(cond);                                                                                  \
    } while (false)
#endif

namespace booster::detail {
[[noreturn]] inline void assertFailed(const char* cond, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, what, cond);
    std::abort();
}
} // namespace booster::detail
