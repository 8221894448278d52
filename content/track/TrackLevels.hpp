#pragma once
#include <vector>

#include "content/track/LevelFiles.hpp"
#include "content/track/TrackBuilder.hpp"
#include "engine/math/Color.hpp"
#include "game/foundation/config/BrontixMode.hpp"

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng
class TrackLevel;
class TrackDataManager;

namespace content {

// The levels of a mode, level 1 first, easiest first: the good level files of content/levels/
// (see LevelFiles.hpp), read once.
const std::vector<TrackLevelDescription>& TrackLevelDescriptions(BrontixMode mode);

// Red and white slow-down bands into every curve past the first 40 m; in Track mode also one before
// every jump and bands along every spiral, so a car at full gas keeps to the road.
void PlaceSlowdowns(eng::Transform& root, const TrackDescription& description, const BuiltTrack& track,
                    BrontixMode mode);

// Builds the whole level `index` (counted from 0) of the mode on `root` (a scene object or a template
// root): its TrackLevel, track, sun, sky, start layout and intro, checkpoints, finish and fall-out
// planes. Null for an index outside the list.
TrackLevel* BuildTrackLevel(BrontixMode mode, int index, eng::SceneObject& root);
// The same from a description that need not be in the list.
TrackLevel* BuildTrackLevel(BrontixMode mode, const TrackLevelDescription& description, eng::SceneObject& root);

// Builds every level of the Track and Ramp modes as templates ("TrackLevel 01", "RampLevel 01", ...)
// into the lists of `data` that are still empty.
void FillTrackLevelLists(TrackDataManager& data);

}  // namespace content
