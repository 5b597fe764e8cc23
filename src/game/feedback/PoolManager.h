#pragma once
#include "engine/core/Asset.h"
#include "game/feedback/PoolObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace booster {

// One entry of a pool list. It keeps a weak handle on the object that implements the element, so
// an element whose scene object was deleted without retiring itself (a cloud) reads as none
// instead of dangling.
class PoolRef {
  public:
    PoolRef() = default;
    explicit PoolRef(PoolObject* po);
    // The element, or none once its object has been deleted.
    PoolObject* get() const;
    // The element pointer as stored, alive or not; only for identity comparisons.
    PoolObject* raw() const { return m_po; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    PoolObject* m_po = nullptr;
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
    bool m_tracked = false; // false: the element is no engine object and is taken as alive
};

using PoolList = std::vector<PoolRef>;
// Pool name to list. Ordered, and searchable by string_view so that a lookup never allocates.
using PoolTable = std::map<std::string, PoolList, std::less<>>;

// Raised by CreatePool for a name that already has a pool.
class DuplicatePoolError : public std::invalid_argument {
  public:
    explicit DuplicatePoolError(const std::string& name)
        : std::invalid_argument("A pool with the same name has already been added. Key: " + name) {}
};

// Named pools of reusable scene objects. A pool is a free list (index 0 is handed out next) and a
// live list (in hand-out order, oldest first). The tables exist only after the first clear() and
// are never saved with the asset. The lists refer to the elements; the scene owns them.
class PoolManager : public Asset {
    BOOSTER_KIND(PoolManager, Asset)

    std::optional<PoolTable> Pools;  // free lists
    std::optional<PoolTable> Trunks; // live lists

    bool hasTables() const { return Pools.has_value(); }

    // Destroys every pooled object (when tables exist), then forgets every pool name.
    void clear();
    // Destroys the objects of every pool; the names stay, with empty lists.
    void destroyEverything();
    // Empties the list, asking the engine to destroy each element's scene object (end of frame).
    // An error on one element is swallowed and the next is taken.
    void destroyListElements(PoolList& list);

    // Adds an empty pool. `size` reserves nothing. Throws DuplicatePoolError, leaving both tables
    // unchanged, when the name exists.
    void CreatePool(const std::string& PoolName, int size);
    // Adds prefab, then clones of it until `size` elements were added (at least the prefab).
    void fillPool(std::string_view PoolName, PoolObject* prefab, int size);
    // clear, initialize, setManager on the element, then appends it to the free list.
    void AddPool(std::string_view PoolName, PoolObject* prefab);
    // Hands out the first free element; when that empties the free list, a clone of it becomes the
    // only free element. None (and "Pool Not FOUND!:" logged) for an unknown name.
    PoolObject* pull(std::string_view PoolName);
    // The lists themselves (not copies), or none for an unknown name.
    PoolList* getLivePool(std::string_view PoolName);
    PoolList* getPool(std::string_view PoolName);
    // Live list to the back of the free list, deactivated. The caller guarantees po is live.
    void returnObject(std::string_view PoolName, PoolObject* po);
    // Out of both lists, no call on the element.
    void retireObject(std::string_view PoolName, PoolObject* po);
    // The free list reordered by the game's own (non-uniform) swap walk.
    void shufflePool(std::string_view poolname);

  private:
    PoolList* find(std::optional<PoolTable>& table, std::string_view name);
};

} // namespace booster
