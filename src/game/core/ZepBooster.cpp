/*
 * Turns the player's saved selection and attributes into a rocket in the scene and keeps the
 * progress a run makes. onEnable restores the save, finds the run variables by name and subscribes
 * to the distance; loadPlayer clones the rocket, hangs the booster on it and prepares the run. A
 * variable that could not be bound stays none, so the code tests a reference before using it. The
 * skins and templates remembered at cloning time let reloadPlayerIfChanged tell whether the scene
 * already shows the selection. The distance record follows the distance through the subscription
 * until m_runEnded stops it, and PrepareIngameData lifts that stop.
 */
#include "game/core/ZepBooster.h"

#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/PropBase.h"
#include "game/core/SaveHooks.h"
#include "game/core/SoundOptions.h"
#include "game/core/Upgradableproperty.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(ZepBooster)

namespace {

// Builds a snapshot by value, so the JSON stays valid after the player is gone; onDestroy relies
// on that. An unbound variable is reported as null, which keeps it apart from a variable that
// holds 0.
nlohmann::json playerReport(const ZepBooster& p) {
    auto val = [](const auto& ref) -> nlohmann::json {
        if (auto* v = ref.get()) return v->value();
        return nullptr;
    };
    // Starts as an object so that a player without attributes reports {} and not null. Attributes
    // are keyed by asset name, so two with the same name would leave the later one.
    nlohmann::json attributes = nlohmann::json::object();
    for (const auto& a : p._Data_Attributes)
        if (a) attributes[a->name()] = {{"step", a->UpgradeStep}, {"value", a->currentValue}};
    // An empty reference becomes a null entry instead of being skipped, so positions in the report
    // match the slots of the list.
    auto names = [](const std::vector<Ref<PropBase>>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : list)
            out.push_back(r ? nlohmann::json(r->name()) : nlohmann::json(nullptr));
        return out;
    };
    nlohmann::json sound = nullptr;
    if (const SoundOptions* s = p.soundOptions.get())
        sound = {{"sfx", s->SFXMultiplier},
                 {"music", s->MusicMultiplier},
                 {"sfxMute", s->isSFXMute},
                 {"musicMute", s->isMusicMute}};
    return {{"money", val(p.ToTalPoints)},
            {"distanceRecord", val(p.LastReachedDistance)},
            {"speedRecord", val(p.MaxSpeed)},
            {"nextTargetDistance", val(p.NextTargetDistance)},
            {"attributes", attributes},
            {"earnedProps", names(p._Data_EarnedProps)},
            {"selectedProps", names(p._Data_SelectedProps)},
            {"sound", sound}};
}

// The new rocket moves on as the old one moved: linear and angular velocity of the rocket's body.
void carryMotion(GameObject& from, GameObject& to) {
    Rigidbody* oldBody = from.getComponent<Rigidbody>();
    Rigidbody* newBody = to.getComponent<Rigidbody>();
    // Without a body on both sides there is nothing to copy, and the new rocket keeps the motion
    // its prefab gives it.
    if (!oldBody || !newBody) return;
    newBody->setVelocity(oldBody->velocity());
    newBody->setAngularVelocity(oldBody->angularVelocity());
}

} // namespace

// The subscription has to follow bindVariables, because CurrentDistance is none until it is bound
// there.
void ZepBooster::onEnable() {
    if (Object::engine()) {
        // Sound options go back to their defaults only when there is no save file; with any other
        // load result they are left as the load left them.
        if (SaveHooks::loadPlayer(*this) == SaveHooks::LoadResult::NoFile)
            if (SoundOptions* s = soundOptions.get()) s->reset();
    }
    bindVariables();
    if (FloatAlarmingVariable* d = CurrentDistance.get())
        d->subscribe(this, &ZepBooster::CurrentDistanceChanged);
    if (Engine* e = Object::engine())
        m_reportHandle = ReportSections::of(*e).add("player", [this] { return playerReport(*this); });
}

void ZepBooster::onDestroy() {
    if (FloatAlarmingVariable* d = CurrentDistance.get())
        d->unsubscribe(this, &ZepBooster::CurrentDistanceChanged);
    // The report is written after shut-down: keep the final state, not a reference to this asset.
    if (m_reportHandle && Object::engine()) {
        // Taken now and captured by copy: the callback added under the same name owns its JSON and
        // no longer touches the player.
        nlohmann::json last = playerReport(*this);
        ReportSections::of(engine()).add("player", [last] { return last; });
        m_reportHandle = 0;
    }
}

// Connects each reference to the variable of the given name. The lambda derives the expected type
// from the field itself, so a FloatAlarmingVariable field refuses a plain FloatVariable, while a
// FloatVariable field takes either.
void ZepBooster::bindVariables() {
    auto bind = [this](auto& field, const char* variableName) {
        using Target = std::remove_pointer_t<decltype(field.get())>;
        FloatVariable* v = findVariable(variableName);
        // Cleared before the checks, so a failed lookup leaves none and not the variable of an
        // earlier binding. A failure is logged and the remaining names are still bound.
        field.reset();
        if (!v) {
            Log::error(name() + ": no variable \"" + variableName + "\" in its variable lists");
            return;
        }
        auto* t = dynamic_cast<Target*>(v);
        if (!t) {
            Log::error(name() + ": variable \"" + variableName + "\" is a " + v->kind().name +
                       ", expected a " + Target::staticKind().name);
            return;
        }
        field = t;
    };
    bind(CurrentDistance, "CurrentDistance");
    bind(CurrentBoostPower, "CurrentBoostPower");
    // The field and the variable are spelled differently; the string has to match the variable's
    // own name.
    bind(CurrentPickedUpd, "CurrentPickedUp");
    bind(CurrentTankLoad, "CurrentTankLoad");
    bind(CurrentVelocity, "CurrentVelocity");
    bind(CurrentTankLoadMax, "CurrentTankMax");
    bind(CurrentAlt, "CurrentAlt");
    bind(ToTalPoints, "Idle_TotalPoints");
    bind(LastReachedDistance, "Idle_LastReachedDistance");
    bind(NextTargetDistance, "Idle_NextTargetDistance");
    bind(MaxSpeed, "Idle_MaxVelocity");
}

// Saving comes after the base class has stored the choice, otherwise the file would hold the
// previous selection.
void ZepBooster::SetSelectedProp(PropBase* prop, const Kind& type) {
    PlayerMaster::SetSelectedProp(prop, type);
    SaveHooks::savePlayer(*this);
}

GameObject* ZepBooster::getMainObject() {
    return MainObject.get();
}
GameObject* ZepBooster::getBooster() {
    return booster.get();
}

// Hangs a clone of the selected booster under the rocket's transform. Returns none when there is
// no rocket or no booster prefab.
GameObject* ZepBooster::cloneBoosterOnto(GameObject* rocket) {
    auto* skin = getSelectedPropOfType(BoosterSkin::staticKind());
    GameObject* prefab = skin ? skin->prefab.get() : nullptr;
    // Recorded even when no prefab is selected, so reloadPlayerIfChanged can later match "no
    // booster wanted" against "no booster made". Without a rocket both records are cleared.
    m_boosterTemplate = rocket ? prefab : nullptr;
    m_boosterSkin = rocket ? skin : nullptr;
    if (!prefab || !rocket) return nullptr;
    return engine().instantiate(*prefab, &rocket->transform());
}

void ZepBooster::loadPlayer() {
    Engine& e = engine();
    auto* rocketSkin = getSelectedPropOfType(RocketSkin::staticKind());
    GameObject* prefab = rocketSkin ? rocketSkin->prefab.get() : nullptr;
    GameObject* clone = nullptr;
    if (prefab)
        clone = e.instantiate(*prefab, prefab->transform().position(), prefab->transform().rotation());
    else
        Log::error(name() + ": no selected RocketSkin with a prefab; no rocket in this scene");
    // Only the new clone may fly: an earlier clone left in this same scene (the one the save
    // restore made before the first scene was built) goes at once, before anything starts on it.
    GameObject* old = MainObject.get();
    // An old rocket in another scene is left alone here, and without a new clone the old object is
    // not destroyed either.
    if (old && clone && old->scene() == clone->scene()) e.destroyImmediate(old);
    // Set even when the clone is none: after a failed load the player has no main object, and the
    // template and skin records are cleared with it.
    MainObject = clone;
    m_rocketTemplate = clone ? prefab : nullptr;
    m_rocketSkin = clone ? rocketSkin : nullptr;
    booster = cloneBoosterOnto(clone);
    // Comes last and runs even without a rocket, so the run variables are reset in either case.
    PrepareIngameData();
}

void ZepBooster::reloadPlayer() {
    Engine& e = engine();
    auto* rocketSkin = getSelectedPropOfType(RocketSkin::staticKind());
    GameObject* prefab = rocketSkin ? rocketSkin->prefab.get() : nullptr;
    // Checked before anything is touched: unlike loadPlayer, a missing prefab leaves the current
    // rocket, booster and records as they were.
    if (!prefab) {
        Log::error(name() + ": no selected RocketSkin with a prefab; the rocket is not replaced");
        return;
    }
    GameObject* clone = e.instantiate(*prefab);
    if (GameObject* old = MainObject.get()) {
        // Position and velocities are read from the old rocket before destroy is asked for, while
        // its transform and body are still there to read.
        clone->transform().setPosition(old->transform().position());
        carryMotion(*old, *clone);
        e.destroy(old);
    }
    MainObject = clone;
    m_rocketTemplate = prefab;
    m_rocketSkin = rocketSkin;
    booster = cloneBoosterOnto(clone);
}

bool ZepBooster::reloadPlayerIfChanged() {
    auto* rocketSkin = getSelectedPropOfType(RocketSkin::staticKind());
    auto* boosterSkin = getSelectedPropOfType(BoosterSkin::staticKind());
    const GameObject* rocketPrefab = rocketSkin ? rocketSkin->prefab.get() : nullptr;
    const GameObject* boosterPrefab = boosterSkin ? boosterSkin->prefab.get() : nullptr;
    // With a booster prefab selected a live booster must exist; with none selected there must be
    // no booster. A booster that was destroyed therefore counts as a change although skin and
    // template still match.
    const bool boosterInPlace = boosterPrefab ? booster.get() != nullptr : !booster.get();
    // Skin and prefab are both compared, since two skins may share one prefab and one skin may be
    // given another prefab.
    if (rocketPrefab && MainObject.get() && rocketSkin == m_rocketSkin && rocketPrefab == m_rocketTemplate &&
        boosterSkin == m_boosterSkin && boosterPrefab == m_boosterTemplate && boosterInPlace)
        return false;
    reloadPlayer();
    return true;
}

void ZepBooster::PrepareIngameData() {
    // Lifted before the distance is written, because that write may call CurrentDistanceChanged,
    // which ignores everything while the flag is set.
    m_runEnded = false;
    if (auto* v = CurrentDistance.get()) v->setValue(0);
    if (auto* v = CurrentPickedUpd.get()) v->setValue(0);
    // Must precede filling the tank: an attribute such as BoosterTank writes its value into a
    // capacity variable, and the next line fills the tank from the maximum.
    applyAttributeEffects();
    if (CurrentTankLoad && CurrentTankLoadMax) CurrentTankLoad->setValue(CurrentTankLoadMax->value());
    SetNextTarget();
}

void ZepBooster::applyAttributeEffects() {
    for (const auto& a : _Data_Attributes)
        if (a) a->applyEffects();
}

// With every prop earned there is no target: 0, so the level places no target line.
void ZepBooster::SetNextTarget() {
    PropBase* prize = getNextPrize();
    if (FloatVariable* v = NextTargetDistance.get()) v->setValue(prize ? prize->pointsToGain : 0.0f);
}

// A linear search that also has a side effect: the prop found is marked unseen, even when the
// caller only wants its points, as SetNextTarget does.
PropBase* ZepBooster::getNextPrize() {
    PropBase* candidate = nullptr;
    for (const auto& r : _Data_Props) {
        PropBase* p = r.get();
        if (!p) continue;
        const bool earned = std::any_of(_Data_EarnedProps.begin(), _Data_EarnedProps.end(),
                                        [p](const Ref<PropBase>& e) { return e.get() == p; });
        if (earned) continue;
        // The strict comparison keeps the earlier prop on a tie: unearned props at 500, 200 and
        // 200 points give the first of the two at 200.
        if (!candidate || p->pointsToGain < candidate->pointsToGain) candidate = p;
    }
    if (candidate) candidate->seen = false;
    return candidate;
}

// Adds the next prize to the earned list, so the following getNextPrize call passes over it. It
// neither selects the prop nor updates NextTargetDistance; call SetNextTarget for that.
void ZepBooster::getPrize() {
    if (PropBase* p = getNextPrize()) _Data_EarnedProps.emplace_back(p);
}

bool ZepBooster::BoostUsed() {
    FloatAlarmingVariable* tank = CurrentTankLoad.get();
    // Tested against a whole unit so the load never drops below zero here: 1.5 pays for one boost
    // and leaves 0.5, which pays for none.
    if (!tank || tank->value() < 1) return false;
    tank->setValue(tank->value() - 1);
    return true;
}

void ZepBooster::CurrentDistanceChanged(const std::string&) {
    FloatAlarmingVariable* d = CurrentDistance.get();
    FloatVariable* record = LastReachedDistance.get();
    // Once the run has ended the record stays put, whatever is still written to the distance.
    if (!d || !record || m_runEnded) return;
    const GameManagerMaster* gm = gameManager.get();
    // Demo mode never writes the record; without a game manager the run counts as a normal one.
    if (d->value() > record->value() && !(gm && gm->modeDemo)) record->setValue(d->value());
}

bool ZepBooster::HaveAvailableUpgrades() const {
    for (const auto& a : _Data_Attributes)
        if (a && a->isUpgradeAvailable()) return true;
    return false;
}

void ZepBooster::resetPlayer() {
    Log::info("PlayerReset Started");
    // Idle variables go back to their own base values, while the run variables below are simply
    // zeroed.
    for (const auto& v : _Data_Idle)
        if (v) v->setValue(v->FloatVariableValueBase);
    for (const auto& v : _Data_Realtime)
        if (v) v->setValue(0);
    for (const auto& a : _Data_Attributes)
        if (a) a->reset();
    // The first three earned props are the ones a reset player keeps, so their order in the list
    // matters.
    while (_Data_EarnedProps.size() > 3)
        _Data_EarnedProps.pop_back();
    // Slots are paired by index with the props just kept, bounded by both lists: with two selected
    // slots and three earned props, slots 0 and 1 are filled and the third prop is only owned.
    for (std::size_t i = 0; i < 3 && i < _Data_SelectedProps.size() && i < _Data_EarnedProps.size(); ++i)
        _Data_SelectedProps[i] = _Data_EarnedProps[i];
    if (SoundOptions* s = soundOptions.get()) s->reset();
}

void ZepBooster::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
}

} // namespace booster
