#include "content/Content.hpp"

#include "content/FoundationContent.hpp"
#include "content/ServicesContent.hpp"
#include "content/ViewTestScene.hpp"
#include "engine/core/Runtime.hpp"

namespace content {

void RegisterScenes() {
    eng::SceneManager::Register(0, "Garage", [](eng::Scene& scene) {
        BuildFoundationGarage(scene);
        BuildServices(scene);
    });
    RegisterViewTestScene();
}

void Install() { InstallFoundation(); }

}  // namespace content
