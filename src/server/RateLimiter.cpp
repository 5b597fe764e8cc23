/*
 * Works out a key's tokens only when a request asks for them, from the time since its last one, so
 * no timer refills anything and one mutex guards the whole table.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace booster::server {

bool RateLimiter::allow(const std::string& key) {
    if (m_rate <= 0) return true;
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_buckets.size() > 10000) {
        // Forget the buckets that have filled up again: they would allow a full burst anyway.
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            const double full =
                it->second.tokens + std::chrono::duration<double>(now - it->second.at).count() * m_rate;
            it = full >= m_burst ? m_buckets.erase(it) : std::next(it);
        }
    }
    auto [it, added] = m_buckets.try_emplace(key, Bucket{m_burst, now});
    Bucket& b = it->second;
    // With a rate of 2 and a burst of 30, a bucket left at 0.5 tokens and asked again 0.5 s later
    // holds 1.5, passes and keeps 0.5.
    b.tokens = std::min(m_burst, b.tokens + std::chrono::duration<double>(now - b.at).count() * m_rate);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

} // namespace booster::server
