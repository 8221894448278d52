/*
 * Copies the ad SDK keys out of a JSON object and hands out one read-only configuration; a key
 * that is absent or not a string leaves its field as it was.
 */
#include "game/ads/Network/AdsSdkConfig.hpp"

#include "engine/core/Log.hpp"

namespace Mediora::Network {

void AdsSdkConfig::FromJson(const nlohmann::json& json) {
    auto text = [&](const char* key, std::string& out) {
        auto it = json.find(key);
        if (it != json.end() && it->is_string()) out = it->get<std::string>();
    };
    text("maxSdkKey", maxSdkKey);
    text("amazonAppId", amazonAppId);
    text("amazonBannerSlotId", amazonBannerSlotId);
    text("amazonVideoInterSlotId", amazonVideoInterSlotId);
    text("amazonVideoRewardedSlotId", amazonVideoRewardedSlotId);
}

const AdsSdkConfig& AdsSdkConfig::Get() {
    if (auto* loaded = eng::Resources::Load<AdsSdkConfig>("AdsSdkConfig")) return *loaded;
    // A function static, so the returned reference stays valid after the call.
    static AdsSdkConfig empty;
    return empty;
}

}  // namespace Mediora::Network
