#pragma once

namespace content {

// Build scene 0, where a run starts.
inline constexpr const char* kStartSceneName = "Garage";

// Registers the scenes (build indices and named view scenes) with the scene manager.
void RegisterScenes();
// Builds what every runtime needs before its first scene: templates and resource factories.
void Install();

}  // namespace content
