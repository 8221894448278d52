#pragma once
#include <optional>
#include <string>

namespace Mediora {

// Texts of the bus payloads; an absent field is null, which is not the same as an empty text.
using AdText = std::optional<std::string>;

struct AdContent {
    AdText adFormat;
    AdText adPlatform;
    AdText adSource;    // the ad source network as the SDK names it
    AdText adUnitName;  // the ad unit id as the SDK reports it
    AdText placement;
    AdText adUnitId;    // the ad unit id a load was issued for
    friend bool operator==(const AdContent&, const AdContent&) = default;
};

struct AdErrorContent {
    AdText adFormat;
    AdText adPlatform;
    AdText mediationErrorInfo;
    AdText networkErrorInfo;
    friend bool operator==(const AdErrorContent&, const AdErrorContent&) = default;
};

struct AdDisplayFailContent {
    AdText adFormat;
    AdText adPlatform;
    AdText adSource;
    AdText adUnitName;
    AdText mediationErrorInfo;
    AdText networkErrorInfo;
    AdText placement;
    friend bool operator==(const AdDisplayFailContent&, const AdDisplayFailContent&) = default;
};

}  // namespace Mediora
