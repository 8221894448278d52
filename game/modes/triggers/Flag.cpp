/*
 * Keeps a label above a car: SetFlag fills and shows it, LateUpdate moves it each frame, and Reset
 * hides it and drops the car.
 */
#include "game/modes/triggers/Flag.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Camera.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void Flag::Reset() {
    carController = nullptr;
    sceneObject().SetActive(false);
}

void Flag::SetFlag(const std::shared_ptr<eng::Sprite>& sprite, const std::string& name, KVD_CarController* car) {
    if (auto* renderer = spriteFlag.Get()) {
        auto material = renderer->material();
        material->SetMainTexture(sprite ? sprite->texture : nullptr);
        if (sprite) {
            // The sprite may be one part of a larger texture, so its rectangle becomes the tiling
            // and offset: a quarter-wide sprite starting at the middle gets scale 0.25 and offset
            // 0.5 in x.
            const eng::Rect uv = sprite->uvRect();
            material->SetMainTextureScale({uv.width, uv.height});
            material->SetMainTextureOffset({uv.x, uv.y});
        }
    }
    if (auto* text = playerName.Get()) text->text = name;
    carController = car;
    sceneObject().SetActive(true);
}

void Flag::LateUpdate() {
    auto* car = carController.Get();
    if (!car) return;
    const eng::Transform& t = car->transform();
    eng::Transform& self = transform();
    // The offset follows the car's own up, so the flag tilts over with the car on a banked road.
    self.SetPosition(t.position() + t.up() * upOffset);
    if (auto* camera = eng::Camera::main())
        self.SetRotation(eng::Quat::LookRotation(camera->transform().forward()));
}
