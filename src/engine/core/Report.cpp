#include "engine/core/Report.h"

#include <vector>

namespace booster {
namespace {
struct Entry {
    int handle;
    std::string key;
    ReportSections::Fn fn;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
int g_next = 1;
} // namespace

int ReportSections::add(const std::string& key, Fn fn) {
    for (auto& e : entries())
        if (e.key == key) {
            e.fn = std::move(fn);
            return e.handle;
        }
    entries().push_back({g_next, key, std::move(fn)});
    return g_next++;
}

void ReportSections::remove(int handle) {
    auto& v = entries();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->handle == handle) {
            v.erase(it);
            return;
        }
}

nlohmann::json ReportSections::collect() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& e : entries()) out[e.key] = e.fn ? e.fn() : nlohmann::json();
    return out;
}

} // namespace booster
