#pragma once
// Level triggers placed on a built track (see TrackBuilder.hpp for the markers):
//
//   content::BuiltTrack track = content::BuildTrack(description, &root->transform());
//   content::LevelTriggers t = content::PlaceLevelTriggers(root->transform(), track, BrontixMode::Track);
//   level->checkPoint = t.checkPoints;           // CarVolumeCheckPoint children, in track order
//   level->landingPlatform = t.landingPlatform;  // Track: the finish platform with its win volume
//   level->completeTrigger = t.completeTrigger;  // Ramp: the completion trigger
//   level->falloutGroup = t.falloutGroup;        // the fall-out plane(s) under the track
//
// and single pieces where a level wants them, at a marker or a distance along the path:
//
//   content::PlaceBoostPad(root->transform(), content::MarkerAlong(track, 120), {.clampSpeed = true});
//   content::PlaceSlowdown(root->transform(), content::MarkerAlong(track, 300), 20, 12);
//
// Every volume is a trigger box on the "Ignore Raycast" layer, posed like its marker (forward along
// the track, up the road's up) and sized from the road's width there.
#include "content/track/TrackBuilder.hpp"
#include "game/foundation/config/BrontixMode.hpp"

namespace eng {
class Collider;
class SceneObject;
class Transform;
}  // namespace eng
class CarBoosterPlantform;
class CarVolumeCheckPoint;
class CarVolumeSlowdown;
class CarVolumeTriggerGravityBlend;
class CarVolumeTriggerSteerHelper;
class FalloutPlane;
class Flag;
class LandingPlatform;
class RampModeCompleteTrigger;

namespace content {

struct LevelTriggers {
    eng::Transform* checkPoints = nullptr;  // parent of the checkpoints
    LandingPlatform* landingPlatform = nullptr;
    RampModeCompleteTrigger* completeTrigger = nullptr;
    eng::SceneObject* falloutGroup = nullptr;
};

// Checkpoints at every checkpoint marker, the finish (Track: landing platform; Ramp: completion
// trigger) at the finish marker, and a fall-out plane under the whole track.
LevelTriggers PlaceLevelTriggers(eng::Transform& levelRoot, const BuiltTrack& track, BrontixMode mode);

// The pose on the path `distance` metres from its start (clamped to the path); the follow points
// do not know the road's width, so the caller gives it.
TrackMarker MarkerAlong(const BuiltTrack& track, float distance, float width = 14);

// The track collider under a marker, or null.
eng::Collider* GroundUnder(const TrackMarker& at);

// A gate across the road: ring and sign (own materials, they fade when passed), the ground below
// as its respawn ground.
CarVolumeCheckPoint* PlaceCheckPoint(eng::Transform& parent, const TrackMarker& at);
// "CheckPoints" under the level root with one gate per checkpoint marker, `order` by position.
eng::Transform* PlaceCheckPoints(eng::Transform& levelRoot, const BuiltTrack& track);

// "Landing Platform" (fireworks) at the finish, with "Win Volume Holder/Win Volume" across the
// road; a prediction surface makes only a flight that lands on it win.
LandingPlatform* PlaceLandingPlatform(eng::Transform& parent, const TrackMarker& finish,
                                      eng::Collider* predictSurface = nullptr);
// The Ramp finish, `depth` long along the road (a whole landing deck, so the car has to come down
// on it), with its camera point beside and above it.
RampModeCompleteTrigger* PlaceRampCompleteTrigger(eng::Transform& parent, const TrackMarker& at, float depth = 4);

// One wide plane `below` metres under the track's lowest point, inside a "Fallout Group" object.
eng::SceneObject* PlaceFalloutGroup(eng::Transform& levelRoot, const BuiltTrack& track, float below = 12);
FalloutPlane* PlaceFalloutPlane(eng::Transform& parent, eng::Vector3 centre, eng::Vector2 size);

struct BoostPadSettings {
    float length = 6;
    bool clampSpeed = false;
    float maxSpeed = 180;  // km/h, with clampSpeed
};
CarBoosterPlantform* PlaceBoostPad(eng::Transform& parent, const TrackMarker& at, BoostPadSettings settings = {});
// A box `depth` long along the road that brings a car down to maxSpeed (m/s) at its far face.
CarVolumeSlowdown* PlaceSlowdown(eng::Transform& parent, const TrackMarker& at, float depth, float maxSpeed);
// Boxes `length` long along the road, `height` high, that switch the car's gravity blending or
// steering helper while it is inside.
CarVolumeTriggerGravityBlend* PlaceGravityBlend(eng::Transform& parent, const TrackMarker& at, float length,
                                                bool active, float height = 8);
CarVolumeTriggerSteerHelper* PlaceSteerHelper(eng::Transform& parent, const TrackMarker& at, float length,
                                              bool active, float height = 8);

// The helpers a level's pieces call for, placed from its description: in Track mode a boost pad at
// the start of a long first straight; gravity blending on round each loop; the steering helper on
// along each wall ride. (Slow-downs into curves are the level's own choice: PlaceSlowdown.)
void PlaceStuntVolumes(eng::Transform& levelRoot, const BuiltTrack& track, const TrackDescription& description,
                       BrontixMode mode);

// A hidden name flag for one car slot (the manager binds it to a car).
Flag* MakeFlag(eng::Transform& parent);

}  // namespace content
