/*
 * Holds the player's variables, attributes and props and answers searches by walking the lists
 * from front to back. Searches by name go through firstNamed() and searches by class through
 * ofClass(), and both pass over empty references. setUp() stores the two managers that the getters
 * hand out. The results are plain pointers to the listed assets, so a change made through one
 * shows in every list that refers to the same asset.
 */
#include "game/core/PlayerMaster.h"

#include "engine/core/KindDefine.h"
#include "game/core/FloatVariable.h"
#include "game/core/GameManagerMaster.h"
#include "game/core/LevelManagerMaster.h"
#include "game/core/PropBase.h"
#include "game/core/SoundOptions.h"
#include "game/core/StaticUtils.h"
#include "game/core/Upgradableproperty.h"

namespace booster {

BOOSTER_DEFINE_KIND(PlayerMaster)

namespace {
template <class T> T* firstNamed(const std::vector<Ref<T>>& list, std::string_view name) {
    for (const auto& r : list)
        if (T* t = r.get(); t && t->name() == name) return t;
    return nullptr;
}
// Compares the addresses of the Kind objects, so a prop of a class derived from `type` does not
// match.
bool ofClass(const PropBase* p, const Kind& type) {
    return p && &p->kind() == &type;
}
} // namespace

void PlayerMaster::setUp(GameManagerMaster* gm, LevelManagerMaster* lm) {
    gameManager = gm;
    levelManager = lm;
}

GameManagerMaster* PlayerMaster::getGameManager() const {
    return gameManager.get();
}
LevelManagerMaster* PlayerMaster::getLevelManager() const {
    return levelManager.get();
}

// The order of the lists decides between equal names: a base variable hides an idle one, and an
// idle one hides a realtime one.
FloatVariable* PlayerMaster::findVariable(std::string_view name) const {
    if (FloatVariable* v = firstNamed(_Data_Base, name)) return v;
    if (FloatVariable* v = firstNamed(_Data_Idle, name)) return v;
    return firstNamed(_Data_Realtime, name);
}

Upgradableproperty* PlayerMaster::getAttributeByName(std::string_view name) const {
    return firstNamed(_Data_Attributes, name);
}

PropBase* PlayerMaster::getPropByName(std::string_view name) const {
    return firstNamed(_Data_Props, name);
}

PropBase* PlayerMaster::getSelectedPropOfType(const Kind& type) const {
    for (const auto& r : _Data_SelectedProps)
        if (ofClass(r.get(), type)) return r.get();
    return nullptr;
}

std::vector<PropBase*> PlayerMaster::getEarnedPropsOfType(const Kind& type) const {
    std::vector<PropBase*> out;
    for (const auto& r : _Data_EarnedProps)
        if (ofClass(r.get(), type)) out.push_back(r.get());
    return out;
}

std::vector<PropBase*> PlayerMaster::getPropsOfType(const Kind& type) const {
    std::vector<PropBase*> out;
    for (const auto& r : _Data_Props)
        if (ofClass(r.get(), type)) out.push_back(r.get());
    return out;
}

std::vector<Upgradableproperty*> PlayerMaster::getUpgradables() const {
    std::vector<Upgradableproperty*> out;
    for (const auto& r : _Data_Attributes)
        if (r.get()) out.push_back(r.get());
    return out;
}

// The first test wins, so `type` is tried as a prop class before it is tried as an attribute
// class. An empty list means a known class with nothing in it, while nullopt means a class that
// cannot be listed. Asking for PropBase itself gives only props whose own class is PropBase,
// because getPropsOfType() matches exactly.
std::optional<ObjectList> PlayerMaster::getListableOfType(const Kind& type) const {
    if (StaticUtils::IsSubclassOfRawGeneric(&PropBase::staticKind(), &type)) {
        auto props = getPropsOfType(type);
        // Built from iterators because each pointer has to be converted to Object*; a vector of
        // one pointer type does not convert to a vector of another.
        return ObjectList(props.begin(), props.end());
    }
    if (StaticUtils::IsSubclassOfRawGeneric(&Upgradableproperty::staticKind(), &type)) {
        auto attrs = getUpgradables();
        return ObjectList(attrs.begin(), attrs.end());
    }
    return std::nullopt;
}

void PlayerMaster::SetSelectedProp(PropBase* prop, const Kind& type) {
    // The loop takes a reference to the slot, so the assignment changes the list itself and the
    // slot keeps its position.
    for (auto& r : _Data_SelectedProps)
        if (ofClass(r.get(), type)) {
            r = prop;
            return;
        }
}

void PlayerMaster::setseen(const Kind& type) {
    for (const auto& r : _Data_EarnedProps)
        if (ofClass(r.get(), type)) r->seen = true;
}

// Also true when no prop of that class has been earned, since nothing is then left unseen.
bool PlayerMaster::isAllSeen(const Kind& type) const {
    for (const auto& r : _Data_EarnedProps)
        if (ofClass(r.get(), type) && !r->seen) return false;
    return true;
}

void PlayerMaster::visitFields(FieldVisitor& v) {
    Super::visitFields(v);
    field(v, "levelManager", levelManager);
    field(v, "gameManager", gameManager);
    field(v, "_Data_Base", _Data_Base);
    field(v, "_Data_Idle", _Data_Idle);
    field(v, "_Data_Realtime", _Data_Realtime);
    field(v, "_Data_Attributes", _Data_Attributes);
    field(v, "_Data_Props", _Data_Props);
    field(v, "_Data_SelectedProps", _Data_SelectedProps);
    field(v, "_Data_EarnedProps", _Data_EarnedProps);
    field(v, "soundOptions", soundOptions);
}

} // namespace booster
