#include "game/core/SaveObject.h"

#include "engine/core/Log.h"
#include "game/core/FloatVariable.h"
#include "game/core/PropBase.h"
#include "game/core/SoundOptions.h"
#include "game/core/Upgradableproperty.h"
#include "game/core/ZepBooster.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <unordered_map>

namespace booster {

namespace {

// The classes a save file may name. A kind declared elsewhere (a test double, a later variant) is
// recorded as the nearest of these it derives from; with none, as the plain member of its family,
// since a reader takes only the name and the values from the record.
const std::string& recordedClass(const Kind& kind, const std::vector<const Kind*>& known,
                                 const Kind& fallback) {
    for (const Kind* k = &kind; k; k = k->base)
        if (std::find(known.begin(), known.end(), k) != known.end()) return k->name;
    return fallback.name;
}

const std::string& variableClass(const FloatVariable& v) {
    static const std::vector<const Kind*> known = {&FloatAlarmingVariable::staticKind(),
                                                   &FloatVariable::staticKind()};
    return recordedClass(v.kind(), known, FloatVariable::staticKind());
}

const std::string& attributeClass(const Upgradableproperty& a) {
    static const std::vector<const Kind*> known = {&AirSupport::staticKind(), &BoosterPower::staticKind(),
                                                   &BoosterTank::staticKind(), &LaunchPad::staticKind()};
    return recordedClass(a.kind(), known, AirSupport::staticKind());
}

const std::string& propClass(const PropBase& p) {
    static const std::vector<const Kind*> known = {&BoosterSkin::staticKind(), &RocketSkin::staticKind(),
                                                   &LaunchpadTheme::staticKind(), &ParkTheme::staticKind()};
    return recordedClass(p.kind(), known, LaunchpadTheme::staticKind());
}

// The record each asset writes of itself.
save::SaveAsset recordOf(const FloatVariable& v) {
    return save::VariableEntry{variableClass(v), v.value(), v.name()};
}
save::SaveAsset recordOf(const Upgradableproperty& a) {
    return save::AttributeEntry{attributeClass(a), a.name(), a.currentValue, a.UpgradeStep};
}
save::SaveAsset recordOf(const PropBase& p) {
    return save::PropEntry{propClass(p), p.seen, p.name()};
}

class DocumentBuilder {
  public:
    template <class T> void list(std::vector<std::size_t>& out, const std::vector<Ref<T>>& refs) {
        out.reserve(refs.size());
        for (const Ref<T>& r : refs) {
            const T* asset = r.get();
            if (!asset) {
                out.push_back(save::SaveDocument::nullEntry);
                continue;
            }
            auto [it, fresh] = m_indexOf.try_emplace(asset, 0);
            if (fresh) it->second = doc.add(recordOf(*asset));
            out.push_back(it->second);
        }
    }
    save::SaveDocument doc;

  private:
    std::unordered_map<const Object*, std::size_t> m_indexOf;
};

template <class T> std::vector<Ref<T>> copyOf(const std::vector<Ref<T>>& list) {
    return std::vector<Ref<T>>(list.begin(), list.end());
}

void skipped(const char* what, std::string_view name, SaveObject::LoadReport& report) {
    Log::warning(std::string("Save file: no ") + what + " \"" + std::string(name) +
                 "\" in the player; its stored entry is skipped");
    ++report.skipped;
}

std::string numberText(double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

// The lasting variables the game's code reads: none of them can be below 0.
bool neverNegative(std::string_view name) {
    return name == "Idle_TotalPoints" || name == "Idle_LastReachedDistance" ||
           name == "Idle_NextTargetDistance" || name == "Idle_MaxVelocity";
}

// A stored volume factor, held to 0..1; not finite gives the reset value 0.5.
float storedVolume(float stored, const char* what, SaveObject::LoadReport& report) {
    float v = stored;
    if (!std::isfinite(stored))
        v = 0.5f;
    else
        v = std::clamp(stored, 0.0f, 1.0f);
    if (v != stored) {
        Log::warning(std::string("Save file: ") + what + " of " + numberText(stored) +
                     " is outside 0..1; using " + numberText(v));
        ++report.repaired;
    }
    return v;
}

} // namespace

SaveObject::SaveObject(const ZepBooster& player)
    : _Data_Base(copyOf(player._Data_Base)), _Data_Idle(copyOf(player._Data_Idle)),
      _Data_Realtime(copyOf(player._Data_Realtime)), _Data_Attributes(copyOf(player._Data_Attributes)),
      _Data_Props(copyOf(player._Data_Props)), _Data_SelectedProps(copyOf(player._Data_SelectedProps)),
      _Data_EarnedProps(copyOf(player._Data_EarnedProps)), sOptions(player.soundOptions) {}

SaveObject::SaveObject(save::SaveDocument stored) : m_stored(std::move(stored)) {}

save::SaveDocument SaveObject::document() const {
    if (m_stored) return *m_stored;
    DocumentBuilder b;
    b.doc.assets.reserve(_Data_Base.size() + _Data_Idle.size() + _Data_Realtime.size() +
                         _Data_Attributes.size() + _Data_Props.size());
    b.list(b.doc._Data_Base, _Data_Base);
    b.list(b.doc._Data_Idle, _Data_Idle);
    b.list(b.doc._Data_Realtime, _Data_Realtime);
    b.list(b.doc._Data_Attributes, _Data_Attributes);
    b.list(b.doc._Data_Props, _Data_Props);
    b.list(b.doc._Data_SelectedProps, _Data_SelectedProps);
    b.list(b.doc._Data_EarnedProps, _Data_EarnedProps);
    if (const SoundOptions* s = sOptions.get())
        b.doc.sOptions =
            save::SoundOptionsEntry{s->SFXMultiplier, s->MusicMultiplier, s->isSFXMute, s->isMusicMute};
    return std::move(b.doc);
}

SaveObject::LoadReport SaveObject::Load(ZepBooster& player) const {
    LoadReport report;
    // A built object is applied from a snapshot taken now: the selections below change the lists.
    std::optional<save::SaveDocument> snapshot;
    if (!m_stored) snapshot = document();
    const save::SaveDocument& d = m_stored ? *m_stored : *snapshot;

    // A null slot, or an entry of another family in a list, carries nothing to apply.
    for (std::size_t i : d._Data_Idle) {
        const auto* stored = d.at(i) ? std::get_if<save::VariableEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        FloatVariable* live = player.findVariable(stored->name);
        if (!live) {
            skipped("variable", stored->name, report);
            continue;
        }
        if (!std::isfinite(stored->value) || (stored->value < 0 && neverNegative(stored->name))) {
            Log::warning("Save file: variable \"" + stored->name + "\" holds " + numberText(stored->value) +
                         "; keeping " + numberText(live->value()));
            ++report.repaired;
            continue;
        }
        live->setValue(stored->value);
    }
    for (std::size_t i : d._Data_Attributes) {
        const auto* stored = d.at(i) ? std::get_if<save::AttributeEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        Upgradableproperty* live = player.getAttributeByName(stored->name);
        if (!live) {
            skipped("attribute", stored->name, report);
            continue;
        }
        if (!std::isfinite(stored->value)) {
            Log::warning("Save file: attribute \"" + stored->name + "\" holds " + numberText(stored->value) +
                         "; keeping " + numberText(live->currentValue));
            ++report.repaired;
            continue;
        }
        live->currentValue = stored->value;
        live->UpgradeStep = stored->step;
    }
    for (std::size_t i : d._Data_EarnedProps) {
        const auto* stored = d.at(i) ? std::get_if<save::PropEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        PropBase* live = player.getPropByName(stored->name);
        if (!live) {
            skipped("prop", stored->name, report);
            continue;
        }
        auto& earned = player._Data_EarnedProps;
        if (std::none_of(earned.begin(), earned.end(),
                         [live](const Ref<PropBase>& e) { return e.get() == live; }))
            earned.emplace_back(live);
    }
    for (std::size_t i : d._Data_SelectedProps) {
        const auto* stored = d.at(i) ? std::get_if<save::PropEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        if (PropBase* live = player.getPropByName(stored->name))
            player.SetSelectedProp(live, live->kind());
        else
            skipped("prop", stored->name, report);
    }
    if (d.sOptions) {
        if (SoundOptions* live = player.soundOptions.get()) {
            live->MusicMultiplier = storedVolume(d.sOptions->MusicMultiplier, "MusicMultiplier", report);
            live->SFXMultiplier = storedVolume(d.sOptions->SFXMultiplier, "SFXMultiplier", report);
            live->isMusicMute = d.sOptions->isMusicMute;
            live->isSFXMute = d.sOptions->isSFXMute;
        }
    }
    player.reloadPlayerIfChanged();
    return report;
}

} // namespace booster
