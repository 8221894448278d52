#pragma once
#include "content/track/TrackBuilder.hpp"

namespace content {

// One track with every piece kind once, in the order the scene shows them.
TrackDescription TrackPiecesDescription();
// "TrackPieces": flat ground and that track; the debug panel can draw its follow points.
void RegisterTrackPiecesScene();

}  // namespace content
