#pragma once

namespace eng {
struct Scene;
}

namespace content {

// The services objects of build scene 0: analytics tracker, ad controller, consent, remote configuration.
void BuildServices(eng::Scene& scene);
// The home scene's start-up steps (GameStartup), as the start scene runs them.
void BuildHomeStartup(eng::Scene& scene);

}  // namespace content
