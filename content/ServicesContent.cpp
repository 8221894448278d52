#include "content/ServicesContent.hpp"

#include "content/ServicesStartup.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/services/analytics/TrackerController.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

namespace content {

void BuildServices(eng::Scene&) {
    eng::SceneObject::Create("TrackerController")->AddComponent<Analytics::TrackerController>();
    eng::SceneObject::Create("RemoteConfigControl")->AddComponent<RemoteConfigControl>();
    eng::SceneObject::Create("ServicesStartup")->AddComponent<ServicesStartup>();
}

}  // namespace content
