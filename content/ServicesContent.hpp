#pragma once

namespace eng {
struct Scene;
}

namespace content {

// The services objects of build scene 0: analytics tracker, ad controller, consent, remote configuration.
void BuildServices(eng::Scene& scene);

}  // namespace content
