#pragma once
#include "engine/core/Resources.hpp"
#include "game/ads/MedioraAction.hpp"

namespace Mediora {

// The ad policy the game answers: what the package may do, and how often.
class BaseMedioraConfig : public eng::ConfigAsset {
public:
    // App-open and interstitial requests proceed.
    virtual bool IsEnableAds() = 0;
    // Banner units create their banner view at all.
    virtual bool IsInitializationBanner() = 0;
    // The debug table's error lines also go to the crash reporter.
    virtual bool EnableFirebaseDebug() = 0;
    // Minimum real seconds from the end of a full-screen ad to the next app-open or interstitial.
    virtual float InterstitialAdsIntervalTime() = 0;
    // Seconds before a load is tried again while the device is offline.
    virtual float GetTimeRequestInternet() = 0;
    virtual float BannerCollapIntervalTime() = 0;
    virtual bool IsCanShowBanner() = 0;
    virtual bool CanShowBannerCollap() = 0;
    // Handed the actions that add and remove the ad debug table.
    virtual void OnBeforeDrawDebugGUI(Action /*addGUI*/, Action /*hideGUI*/) {}
};

}  // namespace Mediora
