/*
 * Performs HTTPS GETs with libcurl, either blocking in HttpsGet or on a thread per request through
 * HttpsRequest. The curl callbacks fill the response and poll a cancel flag while the transfer
 * runs. A request and its thread share one State: the request sets the cancel flag, and the thread
 * stores the response before raising done, then finished. The threads themselves sit in a
 * process-wide list, from which a later Start, JoinAll or program exit joins them.
 */
#include "engine/net/HttpsRequest.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::net {
namespace {
constexpr size_t kMaxBody = 1 << 20;  // the game's answers are tiny; refuse to buffer a flood

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    // A chunk is taken whole or refused whole: with 1,048,000 bytes held, 1,000 more would pass
    // 1,048,576, so curl sees a short count and fails the transfer. Bytes appended earlier stay in
    // the body.
    if (body->size() + n > kMaxBody) return 0;  // aborts the transfer
    body->append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    size_t n = size * count;
    std::string line(data, n);
    auto colon = line.find(':');
    // Curl also passes the status line and the closing blank line here; a line without a colon is
    // skipped.
    if (colon != std::string::npos) {
        std::string key = line.substr(0, colon);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        auto first = value.find_first_not_of(" \t");
        auto last = value.find_last_not_of(" \t\r\n");
        // For " text/html\r\n", first is 1 and last is 9, so nine characters remain.
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        headers->emplace_back(std::move(key), std::move(value));
    }
    return n;
}

// Non-zero aborts the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // Curl calls this even while no data moves, so a stalled transfer can still be cancelled. A
    // null flag means it cannot be.
    return cancel && cancel->load() ? 1 : 0;
}
}  // namespace

std::string HttpsResponse::Header(std::string_view lowerCaseName) const {
    // The first match wins when a header repeats. A missing header and an empty one both give an
    // empty string.
    for (const auto& [key, value] : headers)
        if (key == lowerCaseName) return value;
    return {};
}

HttpsResponse HttpsGet(const HttpsOptions& options, const std::atomic<bool>* cancel) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpsResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    // Zeroed so that an empty first character later shows curl wrote no message; it must outlive
    // the handle's use.
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    // Keeps curl from using signals for timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // This limit includes connecting: with the defaults, a 9-second connect leaves 6 seconds for
    // the rest.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOBODY, options.headersOnly ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    // Curl calls OnProgress only when progress reporting is on, so cancelling depends on this.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = "cancelled";
    } else {
        response.error = errors[0] ? errors : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return response;
}

namespace {
std::atomic<int> running{0};
}

int HttpsRequest::RunningTransfers() { return running.load(); }

struct HttpsRequest::State {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};  // the thread has nothing left to do
    mutable std::mutex mutex;
    HttpsResponse response;
};

// The transfer threads, joined once they are done and all at exit, so none outlives the program's data.
struct HttpsRequest::Workers {
    std::mutex mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<State>>> threads;

    ~Workers() { CancelAndJoin(); }
    void CancelAndJoin() {
        std::vector<std::pair<std::thread, std::shared_ptr<State>>> all;
        {
            std::lock_guard lock(mutex);
            all.swap(threads);
        }
        // Every flag is raised before the first join, so the transfers wind down together instead
        // of one after another.
        for (auto& [thread, state] : all) state->cancel = true;
        for (auto& [thread, state] : all) thread.join();
    }
    // Joins the threads whose transfer has ended; caller holds the lock.
    void ReapDone() {
        for (auto it = threads.begin(); it != threads.end();) {
            // Tests finished rather than done, because done is raised while the thread still has
            // work; the join below is then brief, though the lock is held.
            if (!it->second->finished.load()) {
                ++it;
                continue;
            }
            it->first.join();
            it = threads.erase(it);
        }
    }
};

HttpsRequest::Workers& HttpsRequest::workers() {
    static Workers w;
    return w;
}

void HttpsRequest::JoinAll() { workers().CancelAndJoin(); }

HttpsRequest HttpsRequest::Start(HttpsOptions options) {
    HttpsRequest request;
    auto state = std::make_shared<State>();
    request.state_ = state;
    ++running;
    Workers& w = workers();
    std::lock_guard lock(w.mutex);
    w.ReapDone();
    // The thread holds its own reference to the state, so dropping the request leaves the flag and
    // response valid.
    std::thread thread([state, options = std::move(options)] {
        HttpsResponse response = HttpsGet(options, &state->cancel);
        {
            std::lock_guard lock(state->mutex);
            state->response = std::move(response);
            state->done = true;
        }
        --running;
        // Must stay last, since it lets ReapDone join this thread.
        state->finished = true;
    });
    w.threads.emplace_back(std::move(thread), std::move(state));
    return request;
}

HttpsRequest& HttpsRequest::operator=(HttpsRequest&& other) noexcept {
    if (this != &other) {
        Cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

HttpsRequest::~HttpsRequest() { Cancel(); }

bool HttpsRequest::Done() const { return state_ && state_->done.load(); }

HttpsResponse HttpsRequest::Result() const {
    if (!Done()) return {};
    std::lock_guard lock(state_->mutex);
    return state_->response;
}

void HttpsRequest::Cancel() {
    // Only raises the flag and does not wait. A transfer stopped this way still becomes done, with
    // the error "cancelled".
    if (state_) state_->cancel = true;
}

}  // namespace eng::net
