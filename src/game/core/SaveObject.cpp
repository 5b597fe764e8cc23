/*
 * Converts between the player's live assets and the flat records of a save document, in both
 * directions. On the way out, document() walks the seven lists through one DocumentBuilder, whose
 * address-to-index map lets lists share a record. On the way in, Load and check both run apply,
 * which matches records to live assets by name, list by list, and counts through a Tally whatever
 * it could not take as stored. A SaveObject is in one of two states: with m_stored set it answers
 * from the decoded records, otherwise from its lists of live assets.
 */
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
    // Kinds are compared by address while walking from the asset's own kind towards the root, so
    // the first hit is the nearest known class. A class derived from FloatAlarmingVariable is thus
    // recorded under that name, although FloatVariable is in the list too.
    for (const Kind* k = &kind; k; k = k->base)
        if (std::find(known.begin(), known.end(), k) != known.end()) return k->name;
    return fallback.name;
}

const std::string& variableClass(const FloatVariable& v) {
    // Built at the first call and kept, so saving repeatedly does not rebuild the list. The order
    // of the entries does not matter, because the walk over the bases decides which one is
    // nearest.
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
    // The overload is chosen by family, so a FloatAlarmingVariable also lands here; its more
    // specific class name still comes from v.kind().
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
    // Appends one index per reference, keeping the list's order and length. The map is shared by
    // all the calls on one builder: a prop that got index 12 from the catalogue list is written as
    // 12 again when the earned list holds it.
    template <class T> void list(std::vector<std::size_t>& out, const std::vector<Ref<T>>& refs) {
        out.reserve(refs.size());
        for (const Ref<T>& r : refs) {
            const T* asset = r.get();
            if (!asset) {
                out.push_back(save::SaveDocument::nullEntry);
                continue;
            }
            // The 0 is a placeholder, replaced on the next line when the asset is new. Keys are
            // Object addresses, so an asset is recognised even when two lists refer to it through
            // different types.
            auto [it, fresh] = m_indexOf.try_emplace(asset, 0);
            if (fresh) it->second = doc.add(recordOf(*asset));
            out.push_back(it->second);
        }
    }
    save::SaveDocument doc;

  private:
    std::unordered_map<const Object*, std::size_t> m_indexOf;
};

// The new vector holds references to the same assets, so entries later added to the player's list
// do not appear here, while changed values of the assets do.
template <class T> std::vector<Ref<T>> copyOf(const std::vector<Ref<T>>& list) {
    return std::vector<Ref<T>>(list.begin(), list.end());
}

std::string numberText(double v) {
    std::ostringstream s;
    // The classic locale keeps the decimal mark a point whatever the global locale is. The
    // stream's default precision gives six significant digits, so 1234567 reads 1.23457e+06: good
    // enough for a message, not for storing.
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The lasting variables the game's code reads: none of them can be below 0.
bool neverNegative(std::string_view name) {
    return name == "Idle_TotalPoints" || name == "Idle_LastReachedDistance" ||
           name == "Idle_NextTargetDistance" || name == "Idle_MaxVelocity";
}

// Counts and words what a load did not apply as stored.
struct Tally {
    // Refers to the caller's report, which must outlive the tally. Each counting method raises one
    // counter and adds one line, which keeps the number of lines equal to the sum of the counters.
    SaveObject::LoadReport& report;
    void skipped(const std::string& line) {
        ++report.skipped;
        report.lines.push_back(line);
    }
    void repaired(const std::string& line) {
        ++report.repaired;
        report.lines.push_back(line);
    }
    void missing(const std::string& line) {
        ++report.missing;
        report.lines.push_back(line);
    }
    void noLive(const char* what, std::string_view name) {
        skipped(std::string("no ") + what + " " + quoted(name) +
                " in the player; its stored entry is skipped");
    }
    void twice(const char* what, std::string_view name) {
        skipped(std::string("a second stored entry for the ") + what + " " + quoted(name) + " is skipped");
    }
};

// A stored volume factor, held to 0..1; not finite gives the reset value 0.5.
float storedVolume(float stored, const char* what, Tally& t) {
    float v = stored;
    // Tested before the clamp because NaN compares false with both bounds and would pass through
    // std::clamp unchanged.
    if (!std::isfinite(stored))
        v = 0.5f;
    else
        v = std::clamp(stored, 0.0f, 1.0f);
    // Also true for NaN, which is unequal to everything, so the replacement by 0.5 is reported. A
    // stored 1.5 becomes 1 and is reported; a stored 0.3 passes silently.
    if (v != stored)
        t.repaired(std::string(what) + " of " + numberText(stored) + " is outside 0..1; using " +
                   numberText(v));
    return v;
}

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

SaveObject::SaveObject(const ZepBooster& player)
    : _Data_Base(copyOf(player._Data_Base)), _Data_Idle(copyOf(player._Data_Idle)),
      _Data_Realtime(copyOf(player._Data_Realtime)), _Data_Attributes(copyOf(player._Data_Attributes)),
      _Data_Props(copyOf(player._Data_Props)), _Data_SelectedProps(copyOf(player._Data_SelectedProps)),
      _Data_EarnedProps(copyOf(player._Data_EarnedProps)), sOptions(player.soundOptions) {}

// The seven lists and sOptions stay empty in this state; document() and apply read m_stored
// instead.
SaveObject::SaveObject(save::SaveDocument stored) : m_stored(std::move(stored)) {}

save::SaveDocument SaveObject::document() const {
    if (m_stored) return *m_stored;
    DocumentBuilder b;
    // Only a capacity: an asset found just in the selected or earned list still gets its record.
    b.doc.assets.reserve(_Data_Base.size() + _Data_Idle.size() + _Data_Realtime.size() +
                         _Data_Attributes.size() + _Data_Props.size());
    b.list(b.doc._Data_Base, _Data_Base);
    b.list(b.doc._Data_Idle, _Data_Idle);
    b.list(b.doc._Data_Realtime, _Data_Realtime);
    b.list(b.doc._Data_Attributes, _Data_Attributes);
    b.list(b.doc._Data_Props, _Data_Props);
    b.list(b.doc._Data_SelectedProps, _Data_SelectedProps);
    b.list(b.doc._Data_EarnedProps, _Data_EarnedProps);
    // Without sound options the entry stays unset, which apply later reports as missing.
    if (const SoundOptions* s = sOptions.get())
        b.doc.sOptions =
            save::SoundOptionsEntry{s->SFXMultiplier, s->MusicMultiplier, s->isSFXMute, s->isMusicMute};
    // The document is a member of b, not a local variable itself, so without the move the whole
    // table would be copied.
    return std::move(b.doc);
}

SaveObject::LoadReport SaveObject::Load(ZepBooster& player, bool log) const {
    LoadReport report = apply(player, true);
    if (log)
        for (const std::string& line : report.lines)
            Log::warning("Save file: " + line);
    return report;
}

SaveObject::LoadReport SaveObject::check(ZepBooster& player) const {
    return apply(player, false);
}

// With change false it takes the same path and builds the report without writing to the player.
// Anything that modifies the player must therefore stay behind a test of change, and anything that
// counts must stay outside it, or check and Load would disagree.
SaveObject::LoadReport SaveObject::apply(ZepBooster& player, bool change) const {
    LoadReport report;
    Tally t{report};
    // A built object is applied from a snapshot taken now: the selections below change the lists.
    std::optional<save::SaveDocument> snapshot;
    if (!m_stored) snapshot = document();
    const save::SaveDocument& d = m_stored ? *m_stored : *snapshot;
    // Names are views into `d`, which outlives this call.
    std::vector<std::string_view> names;

    // A null slot, or an entry of another family in a list, carries nothing to apply.
    for (std::size_t i : d._Data_Idle) {
        const auto* stored = d.at(i) ? std::get_if<save::VariableEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        if (contains(names, stored->name)) {
            t.twice("variable", stored->name);
            continue;
        }
        // Noted before the lookup and the value test, so an entry that is found but rejected
        // counts once, as skipped or repaired, and not again as missing below.
        names.push_back(stored->name);
        FloatVariable* live = player.findVariable(stored->name);
        if (!live) {
            t.noLive("variable", stored->name);
            continue;
        }
        if (!std::isfinite(stored->value) || (stored->value < 0 && neverNegative(stored->name))) {
            t.repaired("variable " + quoted(stored->name) + " holds " + numberText(stored->value) +
                       "; keeping " + numberText(live->value()));
            continue;
        }
        if (change) live->setValue(stored->value);
    }
    for (const auto& v : player._Data_Idle)
        if (v && !contains(names, v->name()))
            t.missing("no stored value for the lasting variable " + quoted(v->name()));

    // Duplicates are judged within one list, so a variable and an attribute may share a name.
    names.clear();
    for (std::size_t i : d._Data_Attributes) {
        const auto* stored = d.at(i) ? std::get_if<save::AttributeEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        if (contains(names, stored->name)) {
            t.twice("attribute", stored->name);
            continue;
        }
        names.push_back(stored->name);
        Upgradableproperty* live = player.getAttributeByName(stored->name);
        if (!live) {
            t.noLive("attribute", stored->name);
            continue;
        }
        const int step = std::clamp(stored->step, 1, Upgradableproperty::maxUpgradeStep);
        if (step != stored->step)
            t.repaired("attribute " + quoted(stored->name) + " at level " + std::to_string(stored->step) +
                       ", outside 1.." + std::to_string(Upgradableproperty::maxUpgradeStep) +
                       "; using level " + std::to_string(step));
        float value = stored->value;
        // The smaller and larger of the two are taken below because an attribute may fall as its
        // level rises. With an increment of 0 any finite value is accepted.
        const float first = live->valueAtStep(1),
                    last = live->valueAtStep(Upgradableproperty::maxUpgradeStep);
        const bool inRange =
            std::isfinite(value) && (live->stepIncrement() == 0 ||
                                     (value >= std::min(first, last) && value <= std::max(first, last)));
        if (!inRange) {
            // Uses the clamped level: a stored level 0 with a NaN value becomes level 1 with the
            // value at level 1, and counts as two repairs.
            value = live->valueAtStep(step);
            t.repaired("attribute " + quoted(stored->name) + " holds " + numberText(stored->value) +
                       ", which no level gives; using " + numberText(value) + ", its value at level " +
                       std::to_string(step));
        }
        if (change) {
            live->currentValue = value;
            live->UpgradeStep = step;
        }
    }
    for (const auto& a : player._Data_Attributes)
        if (a && !contains(names, a->name()))
            t.missing("no stored level for the attribute " + quoted(a->name()));

    // The earned and selected props as the player has them before the file applies.
    std::vector<const PropBase*> earnedBefore, selectedBefore;
    // Taken now because applying the file changes both lists. Comparing with the state before
    // keeps the missing entries the same for Load and check.
    for (const auto& p : player._Data_EarnedProps)
        earnedBefore.push_back(p.get());
    for (const auto& p : player._Data_SelectedProps)
        selectedBefore.push_back(p.get());

    names.clear();
    for (std::size_t i : d._Data_EarnedProps) {
        const auto* stored = d.at(i) ? std::get_if<save::PropEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        if (contains(names, stored->name)) {
            t.twice("earned prop", stored->name);
            continue;
        }
        names.push_back(stored->name);
        PropBase* live = player.getPropByName(stored->name);
        if (!live) {
            t.noLive("prop", stored->name);
            continue;
        }
        auto& earned = player._Data_EarnedProps;
        // Compares asset addresses, so a prop the player already owns is not added twice.
        if (change && std::none_of(earned.begin(), earned.end(),
                                   [live](const Ref<PropBase>& e) { return e.get() == live; }))
            earned.emplace_back(live);
    }
    for (const PropBase* p : earnedBefore)
        if (p && !contains(names, p->name()))
            t.missing("no stored entry for the earned prop " + quoted(p->name()));

    std::vector<const Kind*> kinds;
    for (std::size_t i : d._Data_SelectedProps) {
        const auto* stored = d.at(i) ? std::get_if<save::PropEntry>(d.at(i)) : nullptr;
        if (!stored) continue;
        PropBase* live = player.getPropByName(stored->name);
        if (!live) {
            t.noLive("prop", stored->name);
            continue;
        }
        if (std::find(kinds.begin(), kinds.end(), &live->kind()) != kinds.end()) {
            t.skipped("a second selected " + live->kind().name + " (" + quoted(stored->name) +
                      ") is skipped");
            continue;
        }
        // Noted only once a live prop was found, so an entry with an unknown name does not block a
        // later one of the same kind. Of two known props of one kind, the first in the file wins.
        kinds.push_back(&live->kind());
        if (change) player.SetSelectedProp(live, live->kind());
    }
    for (const PropBase* p : selectedBefore)
        if (p && std::find(kinds.begin(), kinds.end(), &p->kind()) == kinds.end())
            t.missing("no stored selection of a " + p->kind().name);

    // A player without sound options has nothing to apply to, and nothing is reported.
    if (SoundOptions* live = player.soundOptions.get()) {
        if (d.sOptions) {
            const float music = storedVolume(d.sOptions->MusicMultiplier, "MusicMultiplier", t);
            const float sfx = storedVolume(d.sOptions->SFXMultiplier, "SFXMultiplier", t);
            if (change) {
                live->MusicMultiplier = music;
                live->SFXMultiplier = sfx;
                live->isMusicMute = d.sOptions->isMusicMute;
                live->isSFXMute = d.sOptions->isSFXMute;
            }
        } else {
            t.missing("no stored sound options");
        }
    }
    if (change) player.reloadPlayerIfChanged();
    return report;
}

} // namespace booster
