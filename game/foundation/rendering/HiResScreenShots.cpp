/*
 * Renders the camera into an off-screen target of a chosen size and saves the result as a PNG.
 * Awake picks the main camera; the K key or the takeHiResShot flag requests a shot, and LateUpdate
 * takes it in the same pass.
 */
#include "game/foundation/rendering/HiResScreenShots.hpp"

#include <ctime>
#include <filesystem>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderTexture.hpp"

namespace {
std::string ScreenShotName(int width, int height) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // Dashes in the time, as in 12-34-56, keep colons out of the file name, which some file
    // systems refuse.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return eng::Application::persistentDataPath() + "/screenshots/screen_" + std::to_string(width) + "x" +
           std::to_string(height) + "_" + stamp + ".png";
}
}  // namespace

void HiResScreenShots::Awake() { camera = eng::Camera::main(); }

void HiResScreenShots::LateUpdate() {
    // Or-ing keeps a request that was already set through the flag.
    takeHiResShot |= eng::Input::GetKeyDown(eng::KeyCode::K);
    if (!takeHiResShot) return;
    // Cleared before the attempt, so a shot that fails is not tried again each frame.
    takeHiResShot = false;
    TakeShot();
}

void HiResScreenShots::TakeShot() {
    eng::Camera* cam = camera.Get();
    if (!cam) {
        eng::LogWarning("HiResScreenShots: no camera to take a shot with");
        return;
    }
    if (resWidth <= 0 || resHeight <= 0) {
        eng::LogWarning("HiResScreenShots: bad size " + std::to_string(resWidth) + "x" + std::to_string(resHeight));
        return;
    }
    // Both settings are redirected below and put back once the pixels are read.
    auto previousTarget = cam->targetTexture;
    auto previousActive = eng::RenderTexture::active();
    auto target = std::make_shared<eng::RenderTexture>(resWidth, resHeight, 24);
    cam->targetTexture = target;
    cam->Render();
    // ReadPixels copies from the active render texture, so the target must be active first.
    eng::RenderTexture::SetActive(target);
    eng::Texture2D shot(resWidth, resHeight, eng::TextureFormat::RGB24, false);
    shot.ReadPixels(eng::Rect(0, 0, static_cast<float>(resWidth), static_cast<float>(resHeight)), 0, 0);
    // Restored before the target is released, so neither the camera nor the active slot still
    // refers to it.
    cam->targetTexture = previousTarget;
    eng::RenderTexture::SetActive(previousActive);
    // Nothing of the shot outlives it: the target goes now, the texture at the end of this scope.
    target->Release();
    target.reset();
    std::string path = ScreenShotName(resWidth, resHeight);
    // The folder is made when missing.
    if (eng::Png::WriteBytes(path, shot.EncodeToPNG())) eng::Log("Took screenshot to: " + path);
}
