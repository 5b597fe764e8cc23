/*
 * Keeps the program's list of kinds, looks them up by name, and suggests a near name when a lookup
 * fails to match. The list holds pointers only, so a registered kind has to outlive its use here.
 */
#include "engine/core/Kind.h"

#include <algorithm>

namespace booster {
namespace {
// Built on first use, because kinds register during static initialisation, when the order between
// source files isn't fixed.
std::vector<const Kind*>& list() {
    static std::vector<const Kind*> l;
    return l;
}
} // namespace

void KindRegistry::add(Kind& kind) {
    // Duplicates are told by address, not name; of two kinds sharing a name, find() returns the
    // one added first.
    for (const Kind* k : list())
        if (k == &kind) return;
    list().push_back(&kind);
}

const Kind* KindRegistry::find(std::string_view name) {
    for (const Kind* k : list())
        if (k->name == name) return k;
    return nullptr;
}

const std::vector<const Kind*>& KindRegistry::all() {
    return list();
}

std::string KindRegistry::nearest(std::string_view name, const Kind* base) {
    std::vector<std::string> names;
    for (const Kind* k : list())
        if (k->create && (!base || k->isA(*base))) names.push_back(k->name);
    return nearestName(name, names);
}

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // One row serves the whole table: `diag` saves the upper-left value before it is
            // overwritten. Case is ignored, so "mastr" is 1 from "Master".
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string nearestName(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t bestD = static_cast<std::size_t>(-1);
    for (const auto& c : candidates) {
        const std::size_t d = editDistance(name, c);
        // On a tie the earlier candidate stays.
        if (d < bestD) bestD = d, best = c;
    }
    // Only suggest what is plausibly a typo.
    if (best.empty() || bestD > std::max<std::size_t>(3, name.size() / 2)) return {};
    return best;
}

} // namespace booster
