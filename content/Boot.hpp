#pragma once
#include <string>

namespace eng {
class Runtime;
}

namespace content {

// What the start scene sets up for the whole run and keeps across scene loads: the save handler (which
// loads the player's record), the frame rate, the services bridge, the analytics tracker, the ad
// controller, consent and remote configuration. Builds only what is not up yet.
void BuildBootServices();

// The start scene's set-up and GameStartup, for a run that does not open with the start scene.
void Boot();

// Opens the named scene as a boot would. A game scene past the start scene gets Boot first and loads
// once Firebase has answered, so the player's progress is loaded and saved and the scene's events are
// sent; the start scene and the view and test scenes load as they are.
void StartScene(eng::Runtime& runtime, const std::string& name);

}  // namespace content
