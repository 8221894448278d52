/*
 * Declares bid requests and the answers they raise. A caller initializes the SDK, creates a video
 * or banner request, attaches handlers and calls LoadAd; one later answer arrives as an AdResponse
 * or an AdError, both carrying JSON. The request must be owned by a std::shared_ptr, because
 * LoadAd calls shared_from_this.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "sdk/common/SdkHub.hpp"

namespace sdk::amazon {

using common::Json;

// SetAdNetworkInfo records the numeric value, so reordering these names changes what the records
// mean.
enum class DTBAdNetwork { MAX, ADMOB, OTHER };

struct AdNetworkInfo {
    DTBAdNetwork network = DTBAdNetwork::OTHER;
};

// A bid: its answer object is what the mediating SDK is handed.
class AdResponse {
public:
    explicit AdResponse(Json answer) : answer_(std::move(answer)) {}
    const Json& GetResponse() const { return answer_; }
    std::string ToString() const { return "AdResponse" + answer_.dump(); }

private:
    Json answer_;
};

class AdError {
public:
    // For errors raised by LoadAd, the JSON repeats the same code and message, so either form can
    // be read.
    AdError(int code, std::string message, Json answer)
        : code_(code), message_(std::move(message)), answer_(std::move(answer)) {}
    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const Json& GetAdError() const { return answer_; }
    std::string ToString() const { return "AdError(" + std::to_string(code_) + ", " + message_ + ")"; }

private:
    int code_;
    std::string message_;
    Json answer_;
};

class Amazon {
public:
    static void Initialize(const std::string& appKey);
    static bool IsInitialized();
    static void SetAdNetworkInfo(AdNetworkInfo info);
    static AdNetworkInfo GetAdNetworkInfo();
};

// One bid request. Its handlers run on Amazon's own thread; keep the request (a shared_ptr)
// until one of them has run.
class APSAdRequest : public std::enable_shared_from_this<APSAdRequest> {
public:
    virtual ~APSAdRequest() = default;
    eng::Event<AdResponse> onSuccess;
    eng::Event<AdError> onFailedWithError;
    void LoadAd();
    // Drops the handlers and silences a pending answer. There is no way back: a LoadAd made
    // afterwards is still recorded but raises nothing.
    void Dispose();
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& slotId() const { return slotId_; }
    bool video() const { return video_; }

protected:
    // Protected, so requests are made through the derived classes. Their video flag selects the
    // format, and with it the settings that the plan is drawn from.
    APSAdRequest(int width, int height, std::string slotId, bool video)
        : width_(width), height_(height), slotId_(std::move(slotId)), video_(video) {}

private:
    int width_, height_;
    std::string slotId_;
    bool video_;
    bool disposed_ = false;
};

class APSVideoAdRequest : public APSAdRequest {
public:
    APSVideoAdRequest(int width, int height, std::string slotId) : APSAdRequest(width, height, std::move(slotId), true) {}
};

class APSBannerAdRequest : public APSAdRequest {
public:
    APSBannerAdRequest(int width, int height, std::string slotId)
        : APSAdRequest(width, height, std::move(slotId), false) {}
};

}  // namespace sdk::amazon
