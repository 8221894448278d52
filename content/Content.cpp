#include "content/Content.hpp"

#include "content/ViewTestScene.hpp"
#include "engine/core/Runtime.hpp"

namespace content {

void RegisterScenes() {
    eng::SceneManager::Register(0, "Garage", [](eng::Scene&) {});
    RegisterViewTestScene();
}

void Install() {}

}  // namespace content
