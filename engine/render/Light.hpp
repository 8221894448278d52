#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Color.hpp"

namespace eng {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

// A light; directional lights shine along their object's forward.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.f;
    float range = 10.f;
    float spotAngle = 30.f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.f;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;  // how far along the normal a shadow receiver is pushed
    uint32_t cullingMask = 0xFFFFFFFFu;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
