/*
 * Builds the walking controls on one canvas and returns the controller that runs them. The pad,
 * the knob and both buttons show the same white disc, painted in code and tinted per image.
 * BuildWalkingHud makes the widgets first, then hands them to the TPSUIController, and last hooks
 * the two buttons to it, so a press goes from the Button through a Ref to the controller's method.
 */
#include "content/characters/WalkingHud.hpp"

#include <cmath>
#include <memory>

#include "content/UiElements.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/character/TPSUIController.hpp"

namespace content {
namespace {
using namespace eng;

// A soft-edged white disc, tinted by the images that use it.
std::shared_ptr<Sprite> Disc() {
    // A weak cache: it does not keep the sprite alive by itself. While someone still holds the
    // sprite each call shares it; after that the next call paints it again.
    static std::weak_ptr<Sprite> cached;
    if (auto s = cached.lock()) return s;
    const int n = 128;
    auto tex = std::make_shared<Texture2D>(n, n);
    std::vector<Color32> px(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // A distance of 1 is n / 2 = 64 pixels, so the edge fades over the last pixel: at d =
            // 1 - 1/128 the product is 0.5 and the alpha 127. Further in it clamps to 255, and in
            // the corners, where d is above 1, to 0.
            float a = std::clamp((1 - d) * n * 0.5f, 0.f, 1.f);
            px[static_cast<size_t>(y * n + x)] = Color32{255, 255, 255, static_cast<uint8_t>(a * 255)};
        }
    tex->SetPixels32(px);
    tex->Apply();
    auto sprite = Sprite::Create(tex);
    cached = sprite;
    return sprite;
}

Image* Disc(const char* name, Transform& parent, Vector2 anchor, Vector2 position, float diameter, Color color) {
    auto* rt = Element(name, parent, anchor, position, {diameter, diameter});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->sprite = Disc();
    image->color = color;
    return image;
}

void Label(Transform& parent, const char* text, int size) {
    auto* rt = Element("Label", parent, {0.5f, 0.5f}, {0, 0}, {200, 80});
    auto* t = rt->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color(0.1f, 0.1f, 0.12f, 1);
    t->raycastTarget = false;
}

}  // namespace

TPSUIController* BuildWalkingHud() {
    auto* canvasObject = content::ScreenCanvas("TPSUI", 10);
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    Transform& root = canvasObject->transform();

    Image* pad = Disc("JoyStick", root, {0, 0}, {300, 300}, 360, Color(1, 1, 1, 0.35f));
    Image* knob = Disc("Handle", pad->transform(), {0.5f, 0.5f}, {0, 0}, 150, Color(1, 1, 1, 0.85f));
    // The knob lies over the pad, but the Joystick sits on the pad; a knob that took touches would
    // stand between the finger and it.
    knob->raycastTarget = false;
    auto* stick = pad->sceneObject().AddComponent<Joystick>();
    stick->background = pad->sceneObject().GetComponent<RectTransform>();
    stick->handle = knob->sceneObject().GetComponent<RectTransform>();
    stick->handleRange = 0.6f;

    Image* run = Disc("RunButton", root, {1, 0}, {-260, 220}, 190, Color::white);
    auto* runButton = run->sceneObject().AddComponent<Button>();
    Label(run->transform(), "RUN", 44);

    Image* enter = Disc("EnterCarButton", root, {1, 0}, {-480, 380}, 170, Color(1, 0.8f, 0.2f, 1));
    auto* enterButton = enter->sceneObject().AddComponent<Button>();
    Label(enter->transform(), "ENTER", 36);
    enter->sceneObject().SetActive(false);

    auto* ui = canvasObject->AddComponent<TPSUIController>();
    ui->joyStick = stick;
    ui->runButtonImage = run;
    ui->enterCarButton = &enter->sceneObject();
    ui->canvasGroup = group;
    // The handlers ask the Ref again at each press, so a press after the controller is gone does
    // nothing.
    Ref<TPSUIController> self(ui);
    runButton->onClick.Add([self] {
        if (auto* u = self.Get()) u->TriggerRun();
    });
    enterButton->onClick.Add([self] {
        if (auto* u = self.Get()) u->EnterCar();
    });
    return ui;
}

}  // namespace content
