#include "game/feedback/PoolManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/KindDefine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace booster {

BOOSTER_DEFINE_KIND(PoolManager)

PoolRef::PoolRef(PoolObject* po) : m_po(po) {
    if (auto* o = dynamic_cast<Object*>(po)) {
        m_slot = o->slot();
        m_generation = o->generation();
        m_tracked = true;
    }
}

PoolObject* PoolRef::get() const {
    if (!m_po) return nullptr;
    if (m_tracked && !ObjectTable::lookup(m_slot, m_generation)) return nullptr;
    return m_po;
}

namespace {
// Removes the first entry that refers to po; a dead entry still matches by identity.
[[maybe_unused]] bool holds(const PoolList& list, const PoolObject* po) {
    return std::any_of(list.begin(), list.end(), [po](const PoolRef& r) { return r.raw() == po; });
}

void removeFirst(PoolList& list, PoolObject* po) {
    auto it = std::find_if(list.begin(), list.end(), [po](const PoolRef& r) { return r.raw() == po; });
    if (it != list.end()) list.erase(it);
}
} // namespace

PoolList* PoolManager::find(std::optional<PoolTable>& table, std::string_view name) {
    if (!table) return nullptr;
    auto it = table->find(name);
    return it == table->end() ? nullptr : &it->second;
}

void PoolManager::clear() {
    if (hasTables()) destroyEverything();
    Pools.emplace();
    Trunks.emplace();
}

void PoolManager::destroyEverything() {
    if (!Pools) return;
    for (auto& [name, freeList] : *Pools) {
        destroyListElements(freeList);
        if (PoolList* live = find(Trunks, name)) destroyListElements(*live);
    }
}

void PoolManager::destroyListElements(PoolList& list) {
    // Bounded, so that an element that puts itself back cannot keep the loop going.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i <= n && !list.empty(); ++i) {
        const PoolRef entry = list.front();
        list.erase(list.begin());
        try {
            if (PoolObject* po = entry.get())
                if (GameObject* g = po->GetGameObject()) engine().destroy(g);
        } catch (...) {
            // One bad element must not keep the others alive.
        }
    }
}

void PoolManager::CreatePool(const std::string& PoolName, int /*size*/) {
    if (!Pools || !Trunks) {
        Pools.emplace();
        Trunks.emplace();
    }
    // The free-list table is written first; its refusal leaves the live-list table untouched.
    if (!Pools->emplace(PoolName, PoolList{}).second) throw DuplicatePoolError(PoolName);
    Trunks->emplace(PoolName, PoolList{});
}

void PoolManager::fillPool(std::string_view PoolName, PoolObject* prefab, int size) {
    AddPool(PoolName, prefab);
    for (int added = 1; added < size; ++added)
        AddPool(PoolName, prefab->createClone());
}

void PoolManager::AddPool(std::string_view PoolName, PoolObject* prefab) {
    if (!prefab) return;
    PoolList* freeList = find(Pools, PoolName);
    if (!freeList) {
        std::string line = "Pool Not FOUND!:";
        line += PoolName;
        Log::error(line);
        return;
    }
    prefab->clear();
    prefab->initialize();
    prefab->setManager(this, std::string(PoolName));
    freeList->push_back(PoolRef(prefab));
    // Either list may come to hold every element of the pool; making room now keeps hand-outs and
    // returns free of allocations during play.
    if (PoolList* live = find(Trunks, PoolName)) {
        const std::size_t total = freeList->size() + live->size();
        for (PoolList* l : {freeList, live})
            if (l->capacity() < total) l->reserve(std::max(total, 2 * l->capacity()));
    }
}

PoolObject* PoolManager::pull(std::string_view PoolName) {
    PoolList* freeList = find(Pools, PoolName);
    PoolList* live = find(Trunks, PoolName);
    if (!freeList || !live) {
        std::string line = "Pool Not FOUND!:";
        line += PoolName;
        Log::error(line);
        return nullptr;
    }
    // Elements whose objects were deleted behind the pool's back are dropped on the way.
    PoolObject* taken = nullptr;
    while (!freeList->empty() && !taken) {
        taken = freeList->front().get();
        freeList->erase(freeList->begin());
    }
    if (!taken) {
        std::string line = "Pool Is EMPTY!:";
        line += PoolName;
        Log::error(line);
        return nullptr;
    }
    BOOSTER_ASSERT(!holds(*live, taken), "an element is handed out once until it is returned");
    if (freeList->empty()) AddPool(PoolName, taken->createClone());
    live->push_back(PoolRef(taken));
    taken->activate();
    return taken;
}

PoolList* PoolManager::getLivePool(std::string_view PoolName) {
    return find(Trunks, PoolName);
}

PoolList* PoolManager::getPool(std::string_view PoolName) {
    return find(Pools, PoolName);
}

void PoolManager::returnObject(std::string_view PoolName, PoolObject* po) {
    PoolList* freeList = find(Pools, PoolName);
    PoolList* live = find(Trunks, PoolName);
    if (!freeList || !live || !po) return;
    BOOSTER_ASSERT(!holds(*freeList, po), "an element returns to its pool once");
    removeFirst(*live, po);
    po->deactivate();
    freeList->push_back(PoolRef(po));
}

void PoolManager::retireObject(std::string_view PoolName, PoolObject* po) {
    if (PoolList* live = find(Trunks, PoolName)) removeFirst(*live, po);
    if (PoolList* freeList = find(Pools, PoolName)) removeFirst(*freeList, po);
}

void PoolManager::shufflePool(std::string_view poolname) {
    PoolList* list = find(Pools, poolname);
    if (!list) return;
    Random& rnd = Random::global();
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The last index is never drawn; that is the game's rule, not a uniform shuffle.
        const int last = static_cast<int>(list->size()) - 2;
        const std::size_t j = last > 0 ? static_cast<std::size_t>(rnd.intInclusive(0, last)) : 0;
        if (j != i) std::swap((*list)[i], (*list)[j]);
    }
}

} // namespace booster
