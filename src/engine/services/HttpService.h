#pragma once
// HTTP requests for the game's online parts (the daily flight's leaderboard). A backend sends them
// in the background (a thread of its own with libcurl on the desktop, the browser's fetch on the
// web) and hands the answers back on the main thread from poll(), which the frame loop calls once a
// frame: the game never waits on the network.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace booster {

struct HttpRequest {
    std::string method = "GET"; // GET, POST or PUT
    std::string url;
    std::string body; // sent as application/json when not empty
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 15;
};

struct HttpResponse {
    int status = 0;    // the HTTP status; 0 when no answer came (no network, refused, timed out)
    std::string body;  // at most MaxBody bytes; a longer answer is status 0
    std::string error; // why no answer came
};

class HttpService {
  public:
    static constexpr std::size_t MaxBody = 8u << 20;
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~HttpService() = default;
    // Queues a request; `done` runs later, from poll(), exactly once.
    virtual void send(HttpRequest request, Callback done) = 0;
    // Runs the callbacks of the requests that finished since the last call.
    virtual void poll() = 0;
    // Requests sent whose callback has not run yet.
    virtual int inFlight() const = 0;
};

} // namespace booster
