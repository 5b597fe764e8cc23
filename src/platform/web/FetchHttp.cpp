/*
 * Sends HTTP requests through the browser's fetch and holds each answer until the game asks for
 * it. send() allocates a Job that travels through the fetch as userData; finished() takes it back,
 * fills in the response and queues it. poll() then runs the callbacks, so game code is not called
 * from inside the browser's callback.
 */
#include "platform/web/FetchHttp.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace booster {

// What a fetch needs until it finishes: the strings its attributes point into.
struct FetchHttp::Job {
    FetchHttp* owner = nullptr;
    HttpRequest request;
    Callback done;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
    HttpResponse response;
};

FetchHttp::FetchHttp() = default;

FetchHttp::~FetchHttp() {
    m_alive = false;
}

void FetchHttp::send(HttpRequest request, Callback done) {
    auto* job = new Job{this, std::move(request), std::move(done), {}, {}, {}};
    for (const auto& [k, v] : job->request.headers) {
        job->headerText.push_back(k);
        job->headerText.push_back(v);
    }
    if (!job->request.body.empty()) {
        job->headerText.push_back("Content-Type");
        job->headerText.push_back("application/json");
    }
    // Pointers are taken only once headerText is complete, since growing it would move the
    // strings. One header plus a body gives four strings and, with the closing null, five
    // pointers.
    for (const std::string& s : job->headerText)
        job->headers.push_back(s.c_str());
    job->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The attributes were zeroed by the init, so copying one byte less than the size leaves a
    // terminator.
    std::strncpy(attr.requestMethod, job->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = job->headers.data();
    if (!job->request.body.empty()) {
        attr.requestData = job->request.body.data();
        attr.requestDataSize = job->request.body.size();
    }
    attr.timeoutMSecs = static_cast<unsigned>(job->request.timeoutSeconds * 1000);
    attr.userData = job;
    attr.onsuccess = &FetchHttp::finished;
    attr.onerror = &FetchHttp::finished;
    ++m_inFlight;
    emscripten_fetch(&attr, job->request.url.c_str());
}

void FetchHttp::finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
    // The browser's status: 0 when no answer came (refused, offline, timed out).
    job->response.status = fetch->status;
    // An oversized answer is reported as status 0 with no body; exactly MaxBody bytes still pass.
    if (fetch->numBytes > HttpService::MaxBody) {
        job->response.status = 0;
        job->response.error = "the answer is too long";
    } else if (fetch->data) {
        job->response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    if (job->response.status == 0 && job->response.error.empty()) job->response.error = fetch->statusText;
    // Closing frees the data and status text, so both are copied out first.
    emscripten_fetch_close(fetch);
    FetchHttp* owner = job->owner;
    if (owner->m_alive) owner->m_finished.push_back(std::move(job));
}

void FetchHttp::poll() {
    std::vector<std::unique_ptr<Job>> done;
    // Callbacks may call send() or poll() again; the swap keeps m_finished free to change during
    // the loop.
    done.swap(m_finished);
    for (auto& j : done) {
        --m_inFlight;
        if (j->done) j->done(j->response);
    }
}

} // namespace booster
