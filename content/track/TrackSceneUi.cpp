/*
 * Builds the track scene's canvases in code: the intro, character carousel, play, pause and
 * transition screens. Each Build function makes a canvas, adds its elements, attaches the screen's
 * controller, connects any buttons to the controller's methods and returns the controller.
 * Controllers reach their widgets through public fields, so a field has to be set here before its
 * controller uses it. The transition canvas stays active with only its Fade child off; the other
 * four screens are returned inactive and need switching on.
 */
#include "content/track/TrackSceneUi.hpp"

#include "content/UiElements.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Slider.hpp"
#include "game/foundation/ui/SimpleSlider.hpp"
#include "game/foundation/ui/SimpleSliderPointer.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"

namespace content {
using namespace eng;

// The canvas goes inactive only after the controller and its click are in place, so showing it
// later needs no further wiring.
TrackIntroUIController* BuildTrackIntroUI() {
    SceneObject* o = ScreenCanvas("TrackIntroUI", 20);
    auto* button = TextButton("SkipButton", o->transform(), {1, 1}, {-170, -90}, {260, 110},
                              Color(0.1f, 0.1f, 0.12f, 0.7f), "SKIP");
    auto* ui = o->AddComponent<TrackIntroUIController>();
    OnClick(button, ui, &TrackIntroUIController::Skip);
    o->SetActive(false);
    return ui;
}

namespace {
// A white arrow head pointing right (or left), soft at its edges; the carousel dims it by alpha.
std::shared_ptr<Sprite> Arrow(bool left) {
    const int n = 96;
    auto tex = std::make_shared<Texture2D>(n, n);
    std::vector<Color32> px(size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            // Runs from 0 at the blunt end to 1 at the tip; flipping u is all that turns a right
            // arrow into a left one.
            const float along = left ? 1 - u : u;
            // Inside when the distance from the centre line is below the narrowing half-width.
            const float inside = (1 - along) * 0.5f - std::fabs(v - 0.5f);
            // Turns distance into alpha: where inside is one pixel, 1/96, alpha is 0.7, and about
            // a pixel and a half in it reaches 1. The last factor cuts the blunt end: column 7 of
            // a right arrow has along = 7.5/96 = 0.078 and is blank, column 8 with 0.089 is kept.
            const float a = std::clamp(inside * n * 0.7f, 0.f, 1.f) * (along > 0.08f ? 1.f : 0.f);
            px[size_t(y * n + x)] = Color32{255, 255, 255, static_cast<uint8_t>(a * 255)};
        }
    tex->SetPixels32(px);
    tex->Apply();
    return Sprite::Create(tex);
}

// The Image serves twice: as the button's target graphic and, through buttonPrev and buttonNext,
// as the picture the carousel dims.
Button* ArrowButton(const char* name, Transform& parent, Vector2 anchor, Vector2 position, bool left) {
    auto* rt = Element(name, parent, anchor, position, {150, 200});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->sprite = Arrow(left);
    auto* button = rt->sceneObject().AddComponent<Button>();
    button->targetGraphic = image;
    return button;
}
}  // namespace

SCRUIController* BuildCharacterCarousel() {
    SceneObject* o = ScreenCanvas("SCRUI", 15);
    Transform& root = o->transform();
    const Color pad(0.1f, 0.1f, 0.12f, 0.7f);
    auto* prev = ArrowButton("PrevButton", root, {0, 0.5f}, {140, 0}, true);
    auto* next = ArrowButton("NextButton", root, {1, 0.5f}, {-140, 0}, false);
    auto* choose = TextButton("ChooseButton", root, {0.5f, 0}, {0, 130}, {460, 140}, Color(0.1f, 0.55f, 0.2f, 0.9f),
                              "CHOOSE", 64);
    auto* home = TextButton("HomeButton", root, {0, 1}, {160, -90}, {240, 110}, pad, "HOME");
    auto* ui = o->AddComponent<SCRUIController>();
    ui->buttonPrev = prev->sceneObject().GetComponent<Image>();
    ui->buttonNext = next->sceneObject().GetComponent<Image>();
    OnClick(prev, ui, &SCRUIController::Prev);
    OnClick(next, ui, &SCRUIController::Next);
    OnClick(choose, ui, &SCRUIController::Choose);
    OnClick(home, ui, &SCRUIController::BackHome);
    o->SetActive(false);
    return ui;
}

namespace {
// A slider used purely as a display: it is not interactable and its handle ignores the pointer, so
// only code moves it. It starts inactive, so a marker that no car uses stays hidden.
Slider* ProgressMarker(const char* name, Transform& bar, Color color, float width) {
    auto* rt = Element(name, bar, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size delta make this rectangle match the bar, so the
    // handle's travel covers the bar's full width.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* handle = Element("Handle", rt->transform(), {0, 0.5f}, {0, 0}, {width, 0});
    auto* image = handle->sceneObject().AddComponent<Image>();
    image->color = color;
    image->raycastTarget = false;
    auto* slider = rt->sceneObject().AddComponent<Slider>();
    slider->handleRect = handle;
    slider->interactable = false;
    slider->SetValueWithoutNotify(0);
    rt->sceneObject().SetActive(false);
    return slider;
}
}  // namespace

// carSlots counts the rival markers only; the player's marker is extra, so 6 slots give 7 sliders.
// With 0 the rival list stays empty.
TrackPlayUIController* BuildTrackPlayUI(int carSlots) {
    SceneObject* o = ScreenCanvas("TrackPlayUI", 12);
    auto* group = o->AddComponent<CanvasGroup>();
    Transform& root = o->transform();
    const Color pad(0.1f, 0.1f, 0.12f, 0.7f);
    auto* pause = TextButton("PauseButton", root, {0, 1}, {110, -90}, {140, 110}, pad, "II", 56);
    auto* reset = TextButton("ResetButton", root, {0, 1}, {290, -90}, {180, 110}, pad, "RESET", 40);
    auto* count = Element("ResetCount", root, {0, 1}, {440, -90}, {120, 110})->sceneObject().AddComponent<Text>();
    count->fontSize = 44;
    count->alignment = TextAnchor::MiddleLeft;
    count->color = Color::white;
    count->raycastTarget = false;

    auto* notice = Element("CheckPointNotice", root, {0.5f, 1}, {0, -300}, {700, 100});
    auto* noticeText = notice->sceneObject().AddComponent<Text>();
    noticeText->text = "CHECKPOINT";
    noticeText->fontSize = 64;
    noticeText->alignment = TextAnchor::MiddleCenter;
    noticeText->color = Color(1, 0.9f, 0.2f, 1);
    noticeText->raycastTarget = false;
    // A group of its own, besides the one on the canvas, lets the notice fade while the buttons
    // keep their opacity.
    auto* noticeGroup = notice->sceneObject().AddComponent<CanvasGroup>();
    notice->sceneObject().SetActive(false);

    auto* bar = Element("ProgressBar", root, {0.5f, 1}, {0, -190}, {900, 18});
    auto* barImage = bar->sceneObject().AddComponent<Image>();
    barImage->color = Color(1, 1, 1, 0.35f);
    barImage->raycastTarget = false;
    // Bar and markers are switched off separately. A marker shows only when both it and the bar
    // are active, because a child of an inactive object stays hidden.
    bar->sceneObject().SetActive(false);

    auto* ui = o->AddComponent<TrackPlayUIController>();
    ui->canvasGroup = group;
    ui->checkPointCanvasGroup = noticeGroup;
    ui->textResetCount = count;
    // Despite the field's name this is the RESET button, whose click runs Replay.
    ui->backButton = &reset->sceneObject();
    ui->progressBarBackground = &bar->sceneObject();
    // One marker per car along the bar; the player's is drawn last, on top.
    for (int i = 0; i < carSlots; ++i)
        ui->raceProgressSliderList.push_back(ProgressMarker("RivalProgress", bar->transform(), Color(0.8f, 0.8f, 0.85f, 1), 14));
    ui->playerProgressSlider = ProgressMarker("PlayerProgress", bar->transform(), Color(1, 0.85f, 0.1f, 1), 26);
    OnClick(pause, ui, &TrackPlayUIController::Pause);
    OnClick(reset, ui, &TrackPlayUIController::Replay);
    o->SetActive(false);
    return ui;
}

namespace {
Text* Label(const std::string& name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size, const std::string& text,
            int fontSize) {
    auto* t = Element(name, parent, anchor, at, size)->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white;
    t->raycastTarget = false;
    return t;
}
}  // namespace

TrackPauseUIController* BuildTrackPauseUI() {
    SceneObject* o = ScreenCanvas("TrackPauseUI", 30);
    auto* dim = Element("Dim", o->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    dim->SetAnchors({0, 0}, {1, 1});
    dim->SetSizeDelta({0, 0});
    // Unlike on the labels, raycastTarget is left alone here; switching it off would let clicks
    // beside the buttons through to whatever lies below.
    dim->sceneObject().AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    auto* title = Element("Title", o->transform(), {0.5f, 0.5f}, {0, 250}, {800, 140})->sceneObject().AddComponent<Text>();
    title->text = "PAUSED";
    title->fontSize = 96;
    title->alignment = TextAnchor::MiddleCenter;
    title->color = Color::white;
    title->raycastTarget = false;
    auto* resume = TextButton("ContinueButton", o->transform(), {0.5f, 0.5f}, {0, 40}, {520, 150},
                              Color(0.1f, 0.55f, 0.2f, 0.95f), "CONTINUE", 64);
    auto* home = TextButton("HomeButton", o->transform(), {0.5f, 0.5f}, {0, -160}, {520, 130},
                            Color(0.2f, 0.2f, 0.25f, 0.95f), "HOME", 56);
    // Created before the volume rows, because the lambda below writes its widgets into this
    // controller's fields through reference parameters.
    auto* ui = o->AddComponent<TrackPauseUIController>();
    // Music and sound: a bar that fills with the volume, a knob to drag and the percentage.
    auto volume = [&](const char* name, float y, Ref<SimpleSlider>& slider, Ref<Text>& text, Ref<Image>& fill) {
        Label(std::string(name) + "Label", o->transform(), {0.5f, 0.5f}, {-560, y}, {300, 80}, name, 44);
        auto* bar = Element(std::string(name) + "Slider", o->transform(), {0.5f, 0.5f}, {0, y}, {600, 36});
        bar->sceneObject().AddComponent<Image>()->color = Color(1, 1, 1, 0.25f);
        auto* filled = Element("Fill", bar->transform(), {0.5f, 0.5f}, {0, 0}, {600, 36})->sceneObject().AddComponent<Image>();
        filled->color = Color(1, 0.85f, 0.1f, 1);
        filled->type = Image::Type::Filled;
        filled->fillMethod = Image::FillMethod::Horizontal;
        filled->raycastTarget = false;
        auto* knob = Element("Knob", bar->transform(), {0.5f, 0.5f}, {0, 0}, {70, 70});
        knob->sceneObject().AddComponent<Image>()->color = Color::white;
        auto* pointer = knob->sceneObject().AddComponent<SimpleSliderPointer>();
        auto* s = bar->sceneObject().AddComponent<SimpleSlider>();
        s->sliderRectTransform = bar;
        s->pointerRectTransform = knob;
        s->pointer = pointer;
        slider = s;
        fill = filled;
        text = Label(std::string(name) + "Value", o->transform(), {0.5f, 0.5f}, {420, y}, {200, 80}, "100%", 44);
    };
    // These replace the positions given at creation, so move the widgets here. CONTINUE's first
    // height of 40 would put it on the SOUND row at 60; -120 and -300 place the buttons below both
    // rows, and 330 lifts the title above MUSIC at 180.
    resume->GetComponent<RectTransform>()->SetAnchoredPosition({0, -120});
    home->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    title->GetComponent<RectTransform>()->SetAnchoredPosition({0, 330});
    volume("MUSIC", 180, ui->musicSlider, ui->textMusicVolume, ui->filledImageMusicVolume);
    volume("SOUND", 60, ui->soundSlider, ui->textSoundVolume, ui->filledImageSoundVolume);
    OnClick(resume, ui, &TrackPauseUIController::Continue);
    OnClick(home, ui, &TrackPauseUIController::BackHome);
    o->SetActive(false);
    return ui;
}

// The canvas is not switched off, so the controller's object is active while Fade is hidden. Fade
// has to be active and its alpha above 0 before anything shows.
TrackTransitionUIController* BuildTrackTransitionUI() {
    SceneObject* o = ScreenCanvas("TrackTransitionUI", 100);
    auto* rt = Element("Fade", o->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->color = Color(0, 0, 0, 0);
    // Off so that the full-screen image lets clicks through to the screens below, even while it is
    // visible.
    image->raycastTarget = false;
    rt->sceneObject().SetActive(false);
    auto* fade = o->AddComponent<TrackTransitionUIController>();
    fade->imageFade = image;
    return fade;
}

}  // namespace content
