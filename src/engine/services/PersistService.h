#pragma once

namespace booster {

// Storage behind the persistent data folder that does not keep writes by itself (a browser's
// IndexedDB behind its in-memory file system). Whoever finishes writing a file there calls
// persist(); the platform then flushes the folder to its storage in the background.
class PersistService {
  public:
    virtual ~PersistService() = default;
    virtual void persist() = 0;
};

} // namespace booster
