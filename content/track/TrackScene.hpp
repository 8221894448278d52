#pragma once
#include <vector>

#include "content/track/TrackBuilder.hpp"
#include "game/foundation/config/BrontixMode.hpp"

namespace content {

// The level descriptions of a mode, level 1 first.
const std::vector<TrackDescription>& TrackLevels(BrontixMode mode);

// The track scene "Track" at build index 1: TrackGamePlay loads the level TrackGamePlay's statics name.
void RegisterTrackScene();

}  // namespace content
