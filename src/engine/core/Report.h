#pragma once
// Sections of the run report (booster --report FILE). A subsystem registers a section under a
// fixed key; the application writes every registered section after the run. Tools read the keys.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace booster {

class ReportSections {
public:
    using Fn = std::function<nlohmann::json()>;
    // Registers (or replaces) the section `key`; returns a handle for remove().
    static int add(const std::string& key, Fn fn);
    static void remove(int handle);
    // Every registered section, by key.
    static nlohmann::json collect();
};

} // namespace booster
