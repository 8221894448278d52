#pragma once

namespace content {

// The track scene "Track" at build index 1: TrackGamePlay loads the level TrackGamePlay's statics name.
void RegisterTrackScene();

}  // namespace content
