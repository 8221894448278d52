#include "content/Content.hpp"

#include "content/FoundationContent.hpp"
#include "engine/core/Runtime.hpp"

namespace content {

void RegisterScenes() {
    eng::SceneManager::Register(0, "Garage", [](eng::Scene& scene) { BuildFoundationGarage(scene); });
}

void Install() { InstallFoundation(); }

}  // namespace content
