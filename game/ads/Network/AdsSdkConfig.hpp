#pragma once
#include <string>

#include "engine/core/Resources.hpp"

namespace Mediora::Network {

// Keys and identifiers the ad SDKs are started with: build data in content/resources/AdsSdkConfig.json,
// never in code, never written to a log.
class AdsSdkConfig : public eng::ConfigAsset {
public:
    std::string maxSdkKey;
    std::string amazonAppId;
    std::string amazonBannerSlotId;
    std::string amazonVideoInterSlotId;
    std::string amazonVideoRewardedSlotId;

    void FromJson(const nlohmann::json& json) override;
    // The loaded asset, or an empty one (with an error line) when it is missing.
    static const AdsSdkConfig& Get();
};

}  // namespace Mediora::Network
