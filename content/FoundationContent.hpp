#pragma once

namespace eng {
struct Scene;
}

namespace content {

// Stand-in car, truck, wheel and character templates, placeholder decals and flags, and the
// synthesised sounds; until the vehicle, character and render content replace them.
void InstallFoundation();
// What the home scene needs from the foundation: the save handler and the frame rate.
void BuildFoundationGarage(eng::Scene& scene);

}  // namespace content
