#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "game/vehicle/FollowPoint.hpp"

namespace eng {
class Light;
class Material;
class SceneObject;
class Transform;
}  // namespace eng
class StartLanding;
class LevelIntro;
class LandingPlatform;
class RampModeCompleteTrigger;
class WaypointsPath;
class CarVolumeCheckPoint;
class OceanRendering;
class OceanCollison;

// A place and heading: a car slot or where a character waits.
struct SpawnPose {
    eng::Vector3 position{0.f};
    eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
};

// The root of a Track or Ramp level template.
class TrackLevel : public eng::Behaviour {
public:
    eng::Ref<eng::Light> directionLight;  // the level's sun
    eng::Ref<StartLanding> startLanding;
    eng::Ref<LevelIntro> levelIntro;      // the managers play the one of startLanding
    eng::Ref<eng::SceneObject> falloutGroup;  // on only for Ramp levels with their own sky
    std::shared_ptr<eng::Material> skyboxMaterial;  // none: the manager's ocean sky
    std::vector<eng::Ref<eng::SceneObject>> forceRespawnObjects;  // re-made from the template at each reset
    float skyboxRotation = 0;
    eng::Ref<eng::Transform> ocean;       // child 0 the surface, child 1 the volume
    eng::Ref<eng::Transform> checkPoint;  // parent of the checkpoints, in their order
    eng::Ref<LandingPlatform> landingPlatform;  // the Track finish platform
    eng::Ref<eng::Transform> centerPoint;       // reference of the AI lateral offsets
    std::vector<FollowPoint> followPoints;      // the baked path the cars follow
    eng::Ref<RampModeCompleteTrigger> completeTrigger;  // the Ramp finish

    // Start poses from the start layout, as the content placed them; slot i holds car i.
    std::vector<SpawnPose> carSlots;
    std::vector<SpawnPose> characterSpots;

    WaypointsPath* waypointsPath() const;
    // The sea's surface and volume; null when the level has no ocean.
    OceanRendering* GetOceanRendering() const;
    OceanCollison* GetOceanCollision() const;
    // The checkpoints in child order; empty when the level has none.
    std::vector<CarVolumeCheckPoint*> GetCheckPoints() const;
};
