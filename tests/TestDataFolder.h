#pragma once
// Every test runs with a data folder of its own: a fresh temporary folder, made when the test
// starts and removed when it ends, is the XDG data home for the test's duration. An engine built
// without an explicit data folder, and any game process a test starts, keep their files there,
// however the test binary was started; nothing reaches the user's own data.
#include <filesystem>

namespace booster::test {

// The current test's temporary folder (the parent of an engine's default data folder).
const std::filesystem::path& testDataHome();

} // namespace booster::test
