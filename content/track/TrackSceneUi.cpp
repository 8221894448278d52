#include "content/track/TrackSceneUi.hpp"

#include "content/UiElements.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"

namespace content {
using namespace eng;

namespace {
SceneObject* ScreenCanvas(const char* name, int order) {
    auto* o = SceneObject::Create(name);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = order;
    return o;
}
}  // namespace

TrackIntroUIController* BuildTrackIntroUI() {
    SceneObject* o = ScreenCanvas("TrackIntroUI", 20);
    auto* rt = Element("SkipButton", o->transform(), {1, 1}, {-170, -90}, {260, 110});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->color = Color(0.1f, 0.1f, 0.12f, 0.7f);
    auto* button = rt->sceneObject().AddComponent<Button>();
    auto* label = Element("Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, {260, 110});
    auto* text = label->sceneObject().AddComponent<Text>();
    text->text = "SKIP";
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white;
    text->raycastTarget = false;
    auto* ui = o->AddComponent<TrackIntroUIController>();
    Ref<TrackIntroUIController> self(ui);
    button->onClick.Add([self] {
        if (auto* u = self.Get()) u->Skip();
    });
    o->SetActive(false);
    return ui;
}

TrackTransitionUIController* BuildTrackTransitionUI() {
    SceneObject* o = ScreenCanvas("TrackTransitionUI", 100);
    auto* rt = Element("Fade", o->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->color = Color(0, 0, 0, 0);
    image->raycastTarget = false;
    rt->sceneObject().SetActive(false);
    auto* fade = o->AddComponent<TrackTransitionUIController>();
    fade->imageFade = image;
    return fade;
}

}  // namespace content
