#pragma once

namespace eng {
struct Scene;
}

namespace content {

// The services objects of build scene 0: analytics tracker, remote configuration and their start-up.
void BuildServices(eng::Scene& scene);

}  // namespace content
