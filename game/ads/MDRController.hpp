#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/ads/AdFormat.hpp"
#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/BaseMedioraConfig.hpp"
#include "game/ads/IConsent.hpp"
#include "game/ads/MedioraAction.hpp"
#include "game/ads/RemoteADS.hpp"

namespace Mediora {

// The one object through which the game asks for ads: it holds the networks built from the ad-network
// list, starts them once consent allows, and walks each format's waterfall. Main thread only.
class MDRController : public eng::Behaviour {
public:
    // Marks a disabled slot of the active-slot table: a value v < 0 names network v + 100.
    static constexpr int ACTIVE_NUMBER = 100;
    // While a full-screen ad shows the gate holds this, which blocks every interval-bound request.
    static constexpr float kBlocked = 3.4028235e38f;
    static constexpr const char* kNotReadyMessage = "Ads Is Not Ready";
    static constexpr const char* kReturnPlacement = "return_game";
    static constexpr float kReturnDelay = 0.3f;

    // --- one per process ---
    static MDRController* instance;
    static std::shared_ptr<IConsent> consent;
    static bool needInitializationConsent;
    static bool isInitialization;
    static bool networksStarted;  // the networks have been started
    static std::string showInterNetwork;
    static bool showAppOpen;  // the loading screen's once-per-process start-up app-open marker
    // Adds (true) or removes (false) the ad debug table on the controller's object.
    static std::function<void(MDRController&, bool)> debugTableHook;

    // --- scene data ---
    BaseMedioraConfig* baseConfig = nullptr;  // the ad policy asset
    bool drawDebugGUI = false;
    bool initializationOnStart = true;
    float delayShow = -10;  // <= 0: the next frame
    float delayHide = -10;
    eng::Ref<eng::SceneObject> loadingAdsShield;  // built by the controller when none is given
    eng::Ref<eng::SceneObject> objADMAX;
    eng::Ref<eng::SceneObject> objADMOB;
    eng::Ref<eng::SceneObject> objZVADS;
    std::string textAssetADSDefault;  // the ad-network list

    // --- run time ---
    std::vector<eng::Ref<Internal::AdsNetworkManager>> networks;
    std::vector<int> activeNetwork;  // 4n slots: app-open, interstitial, rewarded, banner
    int totalNetworkActive = 0;
    std::string adFormatAppOpen = "Open_Ad";
    std::string adFormatInterstitial = "Interstitial";
    std::string adFormatReward = "Rewarded_Video";
    std::string adFormatBanner = "Banner";
    float nextTimeShowAds = 0;
    float nextTimeShowBannerCollap = 0;
    bool tempShowBanner = false;
    bool ignoreAdsReturn = false;
    bool CheckPriceZVADS = false;

    // --- requests (act on the instance) ---
    static void ShowAppOpenAds(Action callback, const std::string& adsPosition, bool ignoreAdsInterval = false);
    static void ShowInterstitialAds(Action callback, const std::string& adsPosition, bool ignoreAdsInterval = false);
    static void ShowRewardAds(Action callback, Action reward, const std::string& adsPosition);
    static void ShowBanner(int priority = 0);
    static void HideBanner();
    static void ShowBannerCollap();
    static void RegisterConsent(std::shared_ptr<IConsent> _consent);

    // --- building ---
    static RemoteADS GetDefaultADSConfig();
    static Internal::AdsNetworkManager* CreateNetWork(const std::string& adPlaform);
    static void Initialization();

    // --- queries and small accessors ---
    static const char* GetAdFormatString(AdFormat format);
    static const char* GetAdFormatString(int format);
    static void DelayShowAdInterstitial();
    static void DelayShowBannerCollap();
    static bool IsEnableAds();
    static bool IsCanShowBanner();
    static bool IsAdsShowing();
    static bool CheckConsent();
    static float GetTimeRequestInternet();
    static void ShowLoadingShield();
    static void HideLoadingShield();
    static void IgnoreAdReturn();
    static void IgnoreAdReturn2();
    // A short notice over the game that fades by itself.
    static void Message(const std::string& message);

    // --- used by the networks ---
    // Shield on, then `action` (the SDK show) through the dispatcher after delayShow.
    void OpenAds(Action action);
    void OpenAdsNoShield(Action action);
    // The close path: the caller's continuation, the interval restarted and the shield removed.
    void HideAds(Action action);
    void HideAdsAction();
    void OverriderNetwork(std::vector<eng::Ref<Internal::AdsNetworkManager>> overriderNetworks,
                          std::vector<int> overriderActiveNetwork);

    bool IsShieldOn() const;
    // The network a slot value names, or null.
    Internal::AdsNetworkManager* NetworkAt(int slotValue) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Forgets the once-per-process state (a fresh run of the package, as in tests).
    static void ResetStatics();

private:
    void InternalInitialization();
    void StartNetworks();
    void ShowAdsComeback();
    bool TryShowFullScreen(int block, Action& callback, const std::string& adsPosition, bool interstitial);
    void ChoosePriceNetwork();
    void EnsureShield();
    void SetShield(bool on);
    eng::Routine IEShowBanner(int priority);
    eng::Routine IEHideBanner();
    static float Now();
    static BaseMedioraConfig* Config();
};

}  // namespace Mediora
