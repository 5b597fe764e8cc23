/*
 * Defines the test kinds and the two logs they write to, which are shared by all tests in the
 * process.
 */
#include "TestKinds.h"

#include "engine/core/KindDefine.h"

namespace booster::test {
// Built on first use and kept across engines, so entries from an earlier test remain until someone
// clears them.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
std::vector<std::string>& TestAsset::enableOrder() {
    static std::vector<std::string> e;
    return e;
}
BOOSTER_DEFINE_KIND(Recorder)
BOOSTER_DEFINE_KIND(Counter)
BOOSTER_DEFINE_KIND(Inert)
BOOSTER_DEFINE_KIND(Fickle)
BOOSTER_DEFINE_KIND(Thrower)
BOOSTER_DEFINE_KIND(TestAsset)
BOOSTER_DEFINE_KIND(DerivedAsset)
BOOSTER_DEFINE_KIND(Holder)
} // namespace booster::test
