#pragma once
#include <string>

namespace booster {

struct Kind;

struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
    std::string appToken; // 12 lowercase letters and digits, configured in settings.json
    Environment environment = Environment::Production;
    LogLevel logLevel = LogLevel::Info;
    bool sendInBackground = false;
};

// The install-attribution service, started once per scene start. It reports its own failures.
class AttributionService {
  public:
    virtual ~AttributionService() = default;
    // The scene component the service wants on an object of its own before start() (none: no
    // object is needed). The caller creates a new empty object and adds it.
    virtual const Kind* sceneComponent() const { return nullptr; }
    virtual void start(const AttributionConfig& config) = 0;
};

} // namespace booster
