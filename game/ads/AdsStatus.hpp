#pragma once

namespace Mediora::Internal {

// State of one ad unit.
enum class AdsStatus {
    NONE = 0,               // created, nothing requested
    LOADING = 1,            // a load request is out
    READY = 2,              // an ad is loaded
    SHOWING = 3,            // handed to the SDK to show
    WAIT_LOADING = 4,       // a load is scheduled
    LOAD_FAILED = 5,        // last load failed, or the device was offline
    FAILED_TO_DISPLAY = 6,  // last show failed
    HIDING = 7,             // the shown ad was closed
};

// The member's name, as the debug table shows it.
constexpr const char* AdsStatusName(AdsStatus status) {
    switch (status) {
        case AdsStatus::NONE: return "NONE";
        case AdsStatus::LOADING: return "LOADING";
        case AdsStatus::READY: return "READY";
        case AdsStatus::SHOWING: return "SHOWING";
        case AdsStatus::WAIT_LOADING: return "WAIT_LOADING";
        case AdsStatus::LOAD_FAILED: return "LOAD_FAILED";
        case AdsStatus::FAILED_TO_DISPLAY: return "FAILED_TO_DISPLAY";
        case AdsStatus::HIDING: return "HIDING";
    }
    return "NONE";
}

}  // namespace Mediora::Internal
