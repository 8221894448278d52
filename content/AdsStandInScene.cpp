/*
 * Builds a scene in which a real ad request runs from configuration to display. Build wires a
 * controller with network templates and a default ad list, and puts the network builder and a
 * requester on the same object. The requester's Start passes the default configuration to the
 * builder; its Update then polls the controller's networks until the MAX one reports a ready ad,
 * and shows it once. The two scenes share all of this and differ only in the banner flag.
 */
#include "content/AdsStandInScene.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MDRTableGUI.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/Network/AdMobNetworkManager.hpp"
#include "game/ads/Network/MaxNetworkManager.hpp"
#include "game/ads/Network/ZorvanNetworkManager.hpp"

namespace content {
namespace {
using namespace eng;

// The ad list of these scenes: MAX with two bid floors and its banner first.
const char* kList = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["scene-inter-high", "scene-inter-low"], "idAdsReward": "scene-reward",
   "idBanner": "scene-banner", "useInter": true, "useReward": true, "useBanner": true, "prorityBanner": 0}]})";

// Asks for the ad once a network has one, as the game's own requests would.
class AdRequester : public Behaviour {
public:
    bool banner = false;
    // Latch that limits the scene to one request; once set, Update returns at once.
    bool asked = false;
    // The list is read once the controller runs, as the remote-configuration step does.
    void Start() override {
        // Finds the builder only because Build adds it to this same object; without one, no
        // networks are requested and Update keeps waiting.
        if (auto* builder = sceneObject().GetComponent<Mediora::BaseOverriderNetwork>())
            builder->CreateNetWork(Mediora::MDRController::GetDefaultADSConfig());
    }
    void Update() override {
        // The instance is checked each frame, so the requester can start ahead of the controller.
        if (asked || !Mediora::MDRController::instance) return;
        for (auto& ref : Mediora::MDRController::instance->networks) {
            // The cast gives null for an empty reference or another kind of network, and the loop
            // passes over both.
            auto* max = dynamic_cast<Mediora::Network::Max::MaxNetworkManager*>(ref.Get());
            if (!max) continue;
            // The ad object is tested before its status, since a network may not have created it
            // yet. A null or an ad still loading counts as not ready, and the next frame tries
            // again.
            bool ready = banner ? max->banner && max->banner->adStatus == Mediora::Internal::AdsStatus::READY
                                : max->interstitialAds &&
                                      max->interstitialAds->adStatus == Mediora::Internal::AdsStatus::READY;
            if (!ready) continue;
            asked = true;
            if (banner) Mediora::MDRController::ShowBanner(0);
            else Mediora::MDRController::ShowInterstitialAds(nullptr, "scene_test");
        }
    }
};

void Build(bool banner) {
    // The dispatcher is set up before any ad component exists.
    Mediora::MainThreadDispatcher::Initialization();
    auto* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.2f, 0.45f, 0.25f, 1);

    // Returns the template of that name, creating and filling it only when there is none. If the
    // second scene is built in the same runtime, it reuses the first one's templates and adds no
    // second manager component to them.
    auto tpl = [](const char* name, auto add) {
        auto* t = Templates::Find(name);
        if (!t) {
            t = Templates::Create(name);
            add(*t);
        }
        return t;
    };
    auto* object = SceneObject::Create("MDRController");
    auto* controller = object->AddComponent<Mediora::MDRController>();
    controller->initializationOnStart = false;
    controller->objADMAX = tpl("AdsScene.MAX", [](SceneObject& t) { t.AddComponent<Mediora::Network::Max::MaxNetworkManager>(); });
    controller->objADMOB =
        tpl("AdsScene.AdMob", [](SceneObject& t) { t.AddComponent<Mediora::Network::AdMob::AdMobNetworkManager>(); });
    controller->objZVADS = tpl("AdsScene.Zorvan", [](SceneObject& t) {
        t.AddComponent<Mediora::Network::Zorvan::ZorvanNetworkManager>()->adPlatform = "ZVAD";
    });
    // The list names only MAX, although templates for all three networks are assigned. It is set
    // here so that it is in place before the requester's Start asks for the default configuration.
    controller->textAssetADSDefault = kList;
    Mediora::Internal::MDRTableGUI::Install();
    auto* builder = object->AddComponent<Mediora::BaseOverriderNetwork>();
    builder->controller = controller;
    object->AddComponent<AdRequester>()->banner = banner;
}
}  // namespace

void RegisterAdsStandInScenes() {
    SceneManager::RegisterNamed("AdsInterstitial", [](Scene&) { Build(false); });
    SceneManager::RegisterNamed("AdsBanner", [](Scene&) { Build(true); });
}

}  // namespace content
