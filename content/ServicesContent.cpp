/*
 * Creates the services objects and wires them together: remote configuration holds the network
 * builder, which holds the ad controller. The controller does not initialise itself on start, so
 * the ads depend on that chain being complete. Network managers sit on shared templates that the
 * controller refers to.
 */
#include "content/ServicesContent.hpp"

#include "engine/core/Resources.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MDRTableGUI.hpp"
#include "game/ads/Network/AdMobNetworkManager.hpp"
#include "game/ads/Network/MaxNetworkManager.hpp"
#include "game/services/GameServicesBridge.hpp"
#include "game/ads/Network/ZorvanNetworkManager.hpp"
#include "game/services/ads/GDPRScript.hpp"
#include "game/services/ads/MedioraConfig.hpp"
#include "game/services/analytics/TrackerController.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

namespace content {
namespace {
using eng::SceneObject;

// Returns the existing template if there is one, so building the services again neither duplicates
// it nor runs `add` a second time.
template <class Add>
SceneObject* NetworkTemplate(const char* name, Add add) {
    if (auto* t = eng::Templates::Find(name)) return t;
    auto* t = eng::Templates::Create(name);
    add(*t);
    return t;
}

// The ad controller waits for remote configuration, which builds its networks from the list.
Mediora::BaseOverriderNetwork* BuildAds() {
    namespace Net = Mediora::Network;
    auto* object = SceneObject::Create("MDRController");
    auto* controller = object->AddComponent<Mediora::MDRController>();
    controller->initializationOnStart = false;
    controller->baseConfig = eng::Resources::Load<MedioraConfig>("MedioraConfig");
    controller->objADMAX =
        NetworkTemplate("Ads.MAX", [](SceneObject& t) { t.AddComponent<Net::Max::MaxNetworkManager>(); });
    controller->objADMOB = NetworkTemplate(
        "Ads.AdMob", [](SceneObject& t) { t.AddComponent<Net::AdMob::AdMobNetworkManager>(); });
    controller->objZVADS = NetworkTemplate("Ads.Zorvan", [](SceneObject& t) {
        t.AddComponent<Net::Zorvan::ZorvanNetworkManager>()->adPlatform = "ZVAD";
    });
    // The list is turned back into text, as the controller keeps its default as a string. Without
    // the resource, the field keeps the value it had.
    if (auto list = eng::Runtime::Current().resources().ReadJson("AdNetworkList"))
        controller->textAssetADSDefault = list->dump();
    // The ad debug table, when "DrawDebugAds" or drawDebugGUI asks for it.
    Mediora::Internal::MDRTableGUI::Install();
    auto* builder = object->AddComponent<Mediora::BaseOverriderNetwork>();
    builder->controller = controller;
    return builder;
}
}  // namespace

void BuildServices(eng::Scene&) {
    GameServicesBridge::Install();
    SceneObject::Create("TrackerController")->AddComponent<Analytics::TrackerController>();
    auto* builder = BuildAds();
    SceneObject::Create("GDPRScript")->AddComponent<GDPRScript>();
    auto* remote = SceneObject::Create("RemoteConfigControl")->AddComponent<RemoteConfigControl>();
    // Set right after creation, so the builder is in place before remote configuration needs it to
    // build the networks.
    remote->overriderNetwork = builder;
}

}  // namespace content
