/*
 * Enabled lights are registered with the render system; disabling tolerates there being none left.
 */
#include "engine/render/Light.hpp"

#include "engine/render/RenderSystem.hpp"

namespace eng {

void Light::OnEnable() { RenderSystem::Current().Add(this); }
void Light::OnDisable() {
    if (auto* rs = RenderSystem::Find()) rs->Remove(this);
}

}  // namespace eng
