/*
 * Runs HTTP requests on a worker thread and hands the answers back on the thread that calls
 * poll(). A job moves from m_waiting through perform() to m_finished, and poll() takes it from
 * there to call its callback. m_mutex guards both queues, the counter and the stop flag, but is
 * held neither during a transfer nor during a callback.
 */
#include "platform/net/CurlHttp.h"

#include <curl/curl.h>

namespace booster {

namespace {

struct Body {
    std::string text;
    bool tooLong = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the text never grows past MaxBody. Returning less than n makes
    // curl end the transfer with an error, and tooLong lets perform() name the real cause.
    if (body->text.size() + n > HttpService::MaxBody) {
        body->tooLong = true;
        return 0; // stops the transfer
    }
    body->text.append(data, n);
    return n;
}

HttpResponse perform(const HttpRequest& r) {
    HttpResponse out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "cannot start a transfer";
        return out;
    }
    Body body;
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : r.headers)
        headers = curl_slist_append(headers, (k + ": " + v).c_str());
    if (!r.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which do not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (r.method == "POST" || r.method == "PUT") {
        // curl keeps only the pointer, so the request must stay alive until the transfer ends. The
        // explicit size below lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // Keeps the POST-style body and changes just the verb.
        if (r.method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    const CURLcode rc = curl_easy_perform(curl);
    // An HTTP error such as 404 also arrives here, with its status and body and an empty error;
    // the other branch is for transfers that failed.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        out.body = std::move(body.text);
    } else {
        out.error = body.tooLong ? "the answer is too long" : curl_easy_strerror(rc);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

} // namespace

CurlHttp::CurlHttp() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_thread = std::thread([this] { run(); });
}

CurlHttp::~CurlHttp() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a transfer in progress to end. Requests still queued are dropped and their
    // callbacks are not called, as are answers not yet polled.
    m_thread.join();
    curl_global_cleanup();
}

void CurlHttp::send(HttpRequest request, Callback done) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back({std::move(request), std::move(done), {}});
        ++m_inFlight;
    }
    m_wake.notify_one();
}

void CurlHttp::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        if (m_stop) return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Unlocked for the transfer, so send() and poll() do not wait on the network.
        lock.unlock();
        job.response = perform(job.request);
        lock.lock();
        m_finished.push_back(std::move(job));
        m_answered.notify_all();
    }
}

void CurlHttp::poll() {
    std::deque<Job> done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (waitInPoll) // every request has its own timeout, so this ends
            m_answered.wait(lock, [this] { return static_cast<int>(m_finished.size()) >= m_inFlight; });
        // Swapped out so the callbacks run without the lock; one that calls send() would otherwise
        // lock the same mutex twice.
        done.swap(m_finished);
    }
    for (Job& j : done) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // m_inFlight covers queued, running and undelivered requests. It drops before the
            // callback, which therefore no longer counts its own request.
            --m_inFlight;
        }
        if (j.done) j.done(j.response);
    }
}

int CurlHttp::inFlight() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlight;
}

} // namespace booster
