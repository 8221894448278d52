#pragma once
#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"

namespace eng {

class Light;
class Material;
class Texture;

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class AmbientMode { Skybox, Trilight, Flat };

// Scene-wide sky, fog and ambient light. One per runtime: RenderSettings::Current().
struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;

    AmbientMode ambientMode = AmbientMode::Skybox;
    // Flat ambient and the sky colour of the gradient.
    Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
    Color ambientEquatorColor{0.11f, 0.12f, 0.13f, 1.f};
    Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
    float ambientIntensity = 1.f;
    Color ambientLight() const { return ambientSkyColor; }
    void SetAmbientLight(const Color& c) { ambientSkyColor = c; }

    // A material with a "Skybox/..." shader; null draws the camera's background colour.
    std::shared_ptr<Material> skybox;
    // The directional light the sky and the default shaders follow; the brightest one when null.
    Ref<Light> sun;
    std::shared_ptr<Texture> customReflection;
    float reflectionIntensity = 1.f;

    static RenderSettings& Current();
};

}  // namespace eng
