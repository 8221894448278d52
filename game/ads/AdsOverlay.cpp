/*
 * Builds two pieces of UI from code, a loading shield and a toast, each on its own root canvas
 * that survives scene loads. The shield starts inactive and its caller switches it on and off.
 * ShowToast either rewrites the toast found by name or builds a new one, whose Update then fades
 * and destroys it. Nothing here keeps a pointer to the toast, so the object names tie building,
 * finding and reading together.
 */
#include "game/ads/AdsOverlay.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Mediora {
namespace {

eng::Canvas* MakeRootCanvas(const std::string& name, int sortingOrder) {
    auto* object = eng::SceneObject::Create(name);
    eng::DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<eng::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    return canvas;
}

eng::RectTransform* MakeRect(const std::string& name, eng::Transform& parent) {
    auto* object = eng::SceneObject::Create(name, &parent);
    return object->AddComponent<eng::RectTransform>();
}

// The path must match the names given in ShowToast: renaming Panel or Text there makes CurrentText
// return an empty string and leaves SetText without a target.
eng::Text* FindToastText() {
    auto* object = eng::SceneObject::Find(std::string(MedioraToast::kObjectName) + "/Panel/Text");
    return object ? object->GetComponent<eng::Text>() : nullptr;
}

}  // namespace

std::string MedioraToast::CurrentText() {
    auto* text = FindToastText();
    return text ? text->text : std::string();
}

// Restarts the clock and restores full alpha, so a new message on a half-faded toast gets its
// whole showTime.
void MedioraToast::SetText(const std::string& message) {
    if (auto* text = FindToastText()) text->text = message;
    elapsed_ = 0;
    if (auto* group = GetComponent<eng::CanvasGroup>()) group->alpha = 1;
}

void MedioraToast::Update() {
    // Unscaled: the notice keeps its time in slow motion and while the game is paused.
    elapsed_ += eng::Time::unscaledDeltaTime();
    // With showTime 2 and fadeTime 0.3, alpha is 1 up to 2 s, about 0.5 at 2.15 s and 0 at 2.3 s,
    // when the object is destroyed.
    if (auto* group = GetComponent<eng::CanvasGroup>())
        group->alpha = elapsed_ <= showTime ? 1.f : std::max(0.f, 1.f - (elapsed_ - showTime) / fadeTime);
    if (elapsed_ >= showTime + fadeTime) eng::Destroy(&sceneObject());
}

namespace AdsOverlay {

eng::SceneObject* BuildLoadingShield() {
    auto* canvas = MakeRootCanvas("LoadingAdsShield", kShieldSortingOrder);
    auto* cover = MakeRect("Cover", canvas->transform());
    cover->Stretch();
    auto* image = cover->sceneObject().AddComponent<eng::Image>();
    image->color = eng::Color(0, 0, 0, 0.75f);
    image->raycastTarget = true;
    auto* label = MakeRect("Label", cover->transform());
    label->SetSizeDelta({600, 80});
    auto* text = label->sceneObject().AddComponent<eng::Text>();
    text->text = "Loading...";
    text->fontSize = 40;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    canvas->sceneObject().SetActive(false);
    return &canvas->sceneObject();
}

void ShowToast(const std::string& message) {
    // Without a current runtime the message is dropped.
    if (!eng::Runtime::CurrentOrNull()) return;
    auto* existing = eng::SceneObject::Find(MedioraToast::kObjectName);
    if (auto* toast = existing ? existing->GetComponent<MedioraToast>() : nullptr) {
        toast->SetText(message);
        return;
    }
    auto* canvas = MakeRootCanvas(MedioraToast::kObjectName, kToastSortingOrder);
    auto* group = canvas->sceneObject().AddComponent<eng::CanvasGroup>();
    // The toast sorts above the loading shield, so it must let touches through to whatever lies
    // beneath.
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* panel = MakeRect("Panel", canvas->transform());
    panel->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    panel->SetPivot({0.5f, 0.f});
    panel->SetSizeDelta({720, 96});
    panel->SetAnchoredPosition({0, 160});
    auto* background = panel->sceneObject().AddComponent<eng::Image>();
    background->color = eng::Color(0.2f, 0.2f, 0.2f, 0.9f);
    background->raycastTarget = false;
    auto* label = MakeRect("Text", panel->transform());
    label->Stretch();
    auto* text = label->sceneObject().AddComponent<eng::Text>();
    text->fontSize = 36;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->text = message;
    canvas->sceneObject().AddComponent<MedioraToast>();
}

}  // namespace AdsOverlay
}  // namespace Mediora
