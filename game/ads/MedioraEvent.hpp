#pragma once
#include <functional>

#include "engine/core/Event.hpp"
#include "game/ads/AdContent.hpp"

namespace Mediora {

using AdEvent = std::function<void(const AdContent&)>;
using AdErrorEvent = std::function<void(const AdErrorContent&)>;
using AdDisplayFailEvent = std::function<void(const AdDisplayFailContent&)>;

// The ad package's event bus. Units raise these on the main thread; handlers are added and removed on
// the main thread (Add returns the token Remove takes).
struct MedioraEvent {
    static eng::Event<const AdContent&> OnLoadingAds;       // a unit issues a load request
    static eng::Event<const AdContent&> OnAdsLoaded;        // a load succeeded
    static eng::Event<const AdErrorContent&> OnAdsFailToLoad;  // a load failed (not when offline)
    static eng::Event<const AdContent&> OnAdsDisplay;       // a full-screen ad closed; a banner loaded
    static eng::Event<const AdDisplayFailContent&> OnAdsDisplayFail;
    static eng::Event<const AdContent&> OnAdsClick;
    static eng::Event<const AdContent&> OnEarnReward;       // after the reward action ran
    static eng::Event<bool> OnBannerChangeStatus;           // the controller showed or hid banners

    // Drops every handler (a fresh run of the package, as in tests).
    static void ClearAll();
};

}  // namespace Mediora
