#pragma once

namespace content {

// Registers the scenes (build indices and named view scenes) with the scene manager.
void RegisterScenes();
// Builds what every runtime needs before its first scene: templates and resource factories.
void Install();

}  // namespace content
