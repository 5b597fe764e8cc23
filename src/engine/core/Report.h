#pragma once
// Sections of the run report (booster --report FILE). A subsystem registers a section under a
// fixed key on its engine; the application writes every section of the engine after the run.
// Tools read the keys.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace booster {

class Engine;

class ReportSections {
  public:
    using Fn = std::function<nlohmann::json()>;
    // The engine's sections (made on first use, gone with the engine after its shutdown).
    static ReportSections& of(Engine& engine);

    // Registers (or replaces) the section `key`; returns a handle for remove().
    int add(const std::string& key, Fn fn);
    void remove(int handle);
    // Every registered section, by key.
    nlohmann::json collect() const;

  private:
    struct Entry {
        int handle;
        std::string key;
        Fn fn;
    };
    std::vector<Entry> m_entries;
    int m_next = 1;
};

} // namespace booster
