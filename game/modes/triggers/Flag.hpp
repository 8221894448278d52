#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextMesh.hpp"

class KVD_CarController;

// The country flag and driver name floating over a rival car, always facing the screen.
class Flag : public eng::Behaviour {
public:
    eng::Ref<eng::Renderer> spriteFlag;  // a quad showing the flag's sprite
    eng::Ref<eng::TextMesh> playerName;
    eng::Ref<KVD_CarController> carController;
    float upOffset = 0;

    // No car; hidden.
    void Reset();
    void SetFlag(const std::shared_ptr<eng::Sprite>& sprite, const std::string& name, KVD_CarController* car);
    void LateUpdate() override;
};
