#pragma once
#include <memory>

#include "engine/core/Transform.hpp"
#include "engine/math/Types.hpp"
#include "engine/render/Material.hpp"

namespace content {

// The sea's shared surface material (the disc's and what the depth capture and the under-water
// effect read).
std::shared_ptr<eng::Material> OceanMaterial();
// The sky shown over the sea where a level brings none.
std::shared_ptr<eng::Material> OceanSkyboxMaterial();

// The ocean of a level, at the level's origin and unrotated: child 0 the surface (6 m below the
// lowest point of the footprint), child 1 the water volume over the footprint, 30 m deep, with its
// splash sound and the car and character float handlers.
eng::Transform* PlaceOcean(eng::Transform& levelRoot, eng::Vector3 footprintMin, eng::Vector3 footprintMax,
                           eng::Transform* sun);

}  // namespace content

namespace content {

// The track scene's water cameras at the root: the depth capture (layer "Depth") and the foam
// capture, which waits switched off until something asks for foam.
void PlaceWaterCameras();

}  // namespace content

class CameraFXUnderWater;
namespace content {
// Gives the chase camera's under-water effect the sea's materials and its composite.
void SetUpUnderWaterEffect(CameraFXUnderWater& fx);
}  // namespace content
