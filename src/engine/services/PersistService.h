#pragma once

#include <string>

namespace booster {

// Storage behind the persistent data folder that does not keep writes by itself (a browser's
// IndexedDB behind its in-memory file system). Whoever finishes writing a file there calls
// persist(); the platform then makes the write lasting before the game goes on.
class PersistService {
  public:
    virtual ~PersistService() = default;
    virtual void persist() = 0;
    // Not empty when the storage takes none of this run's writes (another page of the game holds
    // it, or there is none), with the reason in the words the player reads.
    virtual std::string notSavingReason() const { return {}; }
};

} // namespace booster
