#pragma once
#include "engine/render/QualitySettings.hpp"

// A snapshot of the global shadow settings, taken with Get and put back with Set.
class ShadowSettings {
public:
    float distance = 0.f;
    eng::ShadowProjection projection = eng::ShadowProjection::StableFit;
    eng::ShadowResolution resolution = eng::ShadowResolution::Medium;
    eng::ShadowQuality quality = eng::ShadowQuality::All;

    void Get();
    void Set() const;
};
