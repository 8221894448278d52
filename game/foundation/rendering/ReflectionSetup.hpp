#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/ReflectionProbe.hpp"

// Puts a prepared cubemap into a reflection probe.
class ReflectionSetup : public eng::Behaviour {
public:
    eng::Ref<eng::ReflectionProbe> reflectionPrope;
    std::shared_ptr<eng::Cubemap> reflectionMap;

    void Start() override;
};
