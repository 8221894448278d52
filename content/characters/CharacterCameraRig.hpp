#pragma once
#include "engine/math/Color.hpp"

class TPSCamera;

namespace content {

// The walking character's orbit camera: pivot "TPSCamera" with the "Main Camera" child (kept out
// of walls by its probe), registered in CameraHandleManager as the character camera.
TPSCamera* BuildCharacterCameraRig(eng::Color background);

}  // namespace content
