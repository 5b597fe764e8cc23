#pragma once
// What the save file in a data folder holds, read as the next start would read it: for tests that
// check that an action reached the file, not only the live data assets.
#include "game/core/save/SaveFile.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace booster::test {

struct SavedProgress {
    bool loaded = false; // false: no file, or one that does not decode
    std::map<std::string, float> variables;
    std::map<std::string, int> steps; // attribute name -> level
    std::vector<std::string> selected, earned;
    save::SoundOptionsEntry sound;

    float money() const { return value("Idle_TotalPoints"); }
    float value(const std::string& variable) const {
        auto it = variables.find(variable);
        return it == variables.end() ? -1.0f : it->second;
    }
    int step(const std::string& attribute) const {
        auto it = steps.find(attribute);
        return it == steps.end() ? -1 : it->second;
    }
};

inline SavedProgress readSaved(const std::filesystem::path& dataDir) {
    SavedProgress p;
    const save::SaveFileResult r = save::loadSaveFile(dataDir / "somewhereovertherainbow.dat", {}, true);
    if (r.status != save::SaveFileResult::Status::Loaded || !r.document) return p;
    const save::SaveDocument& d = *r.document;
    p.loaded = true;
    for (const save::SaveAsset& a : d.assets) {
        if (const auto* v = std::get_if<save::VariableEntry>(&a)) p.variables[v->name.str()] = v->value;
        if (const auto* at = std::get_if<save::AttributeEntry>(&a)) p.steps[at->name.str()] = at->step;
    }
    auto names = [&d](const std::vector<std::size_t>& list) {
        std::vector<std::string> out;
        for (std::size_t i : list)
            if (const save::SaveAsset* a = d.at(i))
                if (const auto* prop = std::get_if<save::PropEntry>(a)) out.push_back(prop->name.str());
        return out;
    };
    p.selected = names(d._Data_SelectedProps);
    p.earned = names(d._Data_EarnedProps);
    if (d.sOptions) p.sound = *d.sOptions;
    return p;
}

} // namespace booster::test
