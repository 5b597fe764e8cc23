#pragma once
#include <stdexcept>
#include <string>

namespace booster {

// Raised by operations a kind does not support. The engine logs an error that escapes a step or a
// handler, that handler stops, and the game goes on.
class NotImplementedError : public std::logic_error {
  public:
    explicit NotImplementedError(const std::string& what) : std::logic_error(what) {}
};

} // namespace booster
