#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::net {

struct HttpsResponse {
    bool ok = false;    // the transfer completed (whatever the status)
    long status = 0;    // HTTP status
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string error;  // why the transfer failed

    std::string Header(std::string_view lowerCaseName) const;
};

struct HttpsOptions {
    std::string url;
    bool headersOnly = false;  // the headers alone (no body)
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 15;
    // Certificates to trust instead of the system's (a test's own authority); empty: the system's.
    std::string caFile;
};

// A GET over HTTPS only, with the peer's certificate and host name checked. Blocks until it ends, times
// out or `cancel` turns true; safe on a worker thread.
HttpsResponse HttpsGet(const HttpsOptions& options, const std::atomic<bool>* cancel = nullptr);

// The same on a thread of its own. Nothing here blocks: polling, cancelling and dropping the request all
// return at once; a transfer still running when the request is dropped is cancelled and ends by itself,
// and its thread is joined by a later start or at exit.
class HttpsRequest {
public:
    HttpsRequest() = default;
    static HttpsRequest Start(HttpsOptions options);
    HttpsRequest(HttpsRequest&&) noexcept = default;
    HttpsRequest& operator=(HttpsRequest&& other) noexcept;
    HttpsRequest(const HttpsRequest&) = delete;
    HttpsRequest& operator=(const HttpsRequest&) = delete;
    ~HttpsRequest();

    bool Started() const { return state_ != nullptr; }
    bool Done() const;
    // The answer, once Done(); before that an empty failed one.
    HttpsResponse Result() const;
    void Cancel();

    // Transfers whose threads have not ended yet, dropped ones included.
    static int RunningTransfers();
    // Cancels every transfer and waits for their threads; runs at exit by itself.
    static void JoinAll();

private:
    struct State;
    struct Workers;
    static Workers& workers();
    std::shared_ptr<State> state_;
};

}  // namespace eng::net
