/*
 * Hands the path straight on to the current render system's CaptureScreenshot.
 */
#include "engine/render/ScreenCapture.hpp"

#include "engine/render/RenderSystem.hpp"

namespace eng {

void ScreenCapture::CaptureScreenshot(const std::string& path) { RenderSystem::Current().CaptureScreenshot(path); }

}  // namespace eng
