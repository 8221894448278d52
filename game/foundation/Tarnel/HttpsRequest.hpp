#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarnel {

struct HttpsResponse {
    bool ok = false;    // the transfer completed (whatever the status)
    long status = 0;    // HTTP status
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string error;  // why the transfer failed

    std::string Header(std::string_view lowerCaseName) const;
};

// A blocking GET over HTTPS only, with the peer's certificate and host name checked.
// `headersOnly` asks for the headers alone. Safe to call from a worker thread.
HttpsResponse HttpsGet(const std::string& url, bool headersOnly);

}  // namespace Tarnel
