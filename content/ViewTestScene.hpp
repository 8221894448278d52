#pragma once

namespace content {

// "ViewTest": a lit ground with boxes, a sphere, a particle burst, a humming speaker and a UI panel
// with a label and a filled bar; what a screenshot of the window backend should show.
void RegisterViewTestScene();

}  // namespace content
