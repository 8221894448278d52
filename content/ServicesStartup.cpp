/*
 * Calls GameStartup::Run when an instance starts, keeping no state itself.
 */
#include "content/ServicesStartup.hpp"

#include "game/services/GameStartup.hpp"

namespace content {

void ServicesStartup::Start() { GameStartup::Run(); }

}  // namespace content
