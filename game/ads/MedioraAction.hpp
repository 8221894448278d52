#pragma once
#include <functional>

namespace Mediora {

// A parameterless continuation, as the networks and the game hand them around.
using Action = std::function<void()>;

}  // namespace Mediora
