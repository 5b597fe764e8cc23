/*
 * Checks both forms of BOOSTER_ASSERT by counting evaluations: with BOOSTER_ASSERTS_ON the
 * condition runs once and a false one ends the process with its message; otherwise the condition
 * is not evaluated.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;
[[maybe_unused]] bool counted(bool v) {
    ++evaluations;
    return v;
}

TEST(Assert, FiresInDebugAndSanitizerBuildsAndCostsNothingInRelease) {
    evaluations = 0;
    BOOSTER_ASSERT(counted(true), "holds");
#if BOOSTER_ASSERTS_ON
    EXPECT_EQ(evaluations, 1);
    EXPECT_DEATH(BOOSTER_ASSERT(counted(false), "a broken invariant"),
                 "assertion failed: a broken invariant");
#else
    EXPECT_EQ(evaluations, 0) << "the condition is not evaluated";
    BOOSTER_ASSERT(counted(false), "compiled out");
#endif
}

} // namespace
