#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Types.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

enum class ReflectionProbeMode { Baked, Realtime, Custom };

// A cubemap of the surroundings for shiny materials within its box.
class ReflectionProbe : public Behaviour {
public:
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    std::shared_ptr<Texture> bakedTexture;
    std::shared_ptr<Texture> customBakedTexture;
    Vector3 size{10.f, 10.f, 10.f};
    Vector3 center{0.f};
    float intensity = 1.f;
    int importance = 1;
    bool boxProjection = false;

    // The cubemap in use: the custom one in custom mode, else the baked one.
    std::shared_ptr<Texture> texture() const {
        return mode == ReflectionProbeMode::Custom ? customBakedTexture : bakedTexture;
    }
};

}  // namespace eng
