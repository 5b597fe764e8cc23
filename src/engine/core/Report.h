#pragma once
// Sections of the run report (booster --report FILE). A subsystem registers a section under a
// fixed key on its engine; the application writes every section of the engine after the run.
// Tools read the keys. A part that measures what other subsystems' sections are about adds its
// keys to those sections instead of owning one (addKeys).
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
    // Registers (or replaces) the contributor `name`: fn returns an object of sections, each an
    // object of keys, merged into the report's sections of those names after they are collected
    // (a section nobody registered is made). Its keys win over a section's own of the same name.
    int addKeys(const std::string& name, Fn fn);
    void remove(int handle);
    // Every registered section, by key.
    nlohmann::json collect() const;

  private:
    struct Entry {
        int handle;
        std::string key;
        Fn fn;
        bool keys = false; // an addKeys contributor
    };
    int put(const std::string& key, Fn fn, bool keys);
    std::vector<Entry> m_entries;
    int m_next = 1;
};

} // namespace booster
