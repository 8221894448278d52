/*
 * Builds the store link once, during static initialisation, from the application identifier.
 */
#include "game/foundation/config/StaticConfig.hpp"

#include "engine/core/Application.hpp"

const std::string StaticConfig::APP_URL = "market://details?id=" + eng::Application::identifier();
