#include "content/Content.hpp"

#include "engine/core/Runtime.hpp"

namespace content {

void RegisterScenes() {
    eng::SceneManager::Register(0, "Garage", [](eng::Scene&) {});
}

void Install() {}

}  // namespace content
