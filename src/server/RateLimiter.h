#pragma once
// Token buckets by key (a client's address), in the memory of one front end: `rate` requests a
// second on average, up to `burst` at once. Buckets left full are dropped as the table grows, so
// its size follows the clients of the last minute. Thread-safe.
//
// It is soft state: a restarted front end forgets it and each front end counts on its own, which
// is what a limit against floods needs (the per-player limit on submissions is in the database).
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace booster::server {

class RateLimiter {
  public:
    RateLimiter(double rate, double burst) : m_rate(rate), m_burst(burst) {}
    // Takes one token for `key`; false when its bucket is empty. A rate of 0 lets everything by.
    bool allow(const std::string& key);

  private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double m_rate, m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace booster::server
