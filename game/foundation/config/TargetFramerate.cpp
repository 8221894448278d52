/*
 * Sends its own rate in Awake; a later SetTargetFrameRate call replaces it.
 */
#include "game/foundation/config/TargetFramerate.hpp"

#include "engine/core/Application.hpp"

void TargetFramerate::Awake() { eng::Application::SetTargetFrameRate(targetFrameRate); }
