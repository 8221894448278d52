#pragma once

namespace content {

// Scene 0, "Home": the services, the garage room and the home screens (home menu, garage, map,
// currency panel, shop), with the loading canvas every scene change passes through.
void RegisterHomeScene();
// The loading canvas template, made once.
void InstallLoadingCanvas();

}  // namespace content
