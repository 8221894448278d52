#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mediora {

// A short notice near the bottom of the screen; it fades out after its time and removes itself.
class MedioraToast : public eng::Behaviour {
public:
    static constexpr const char* kObjectName = "MedioraToast";
    float showTime = 2.0f;  // a short toast
    float fadeTime = 0.3f;

    // The text shown now, or empty when no toast is up.
    static std::string CurrentText();
    void SetText(const std::string& message);
    void Update() override;

private:
    float elapsed_ = 0;
};

// The ad package's own overlays, drawn with the engine's UI above everything of the game.
namespace AdsOverlay {
constexpr int kShieldSortingOrder = 30000;
constexpr int kToastSortingOrder = 30001;
// A full-screen cover that takes every touch while an ad opens; built inactive, kept across loads.
eng::SceneObject* BuildLoadingShield();
// Shows the toast, replacing one already up.
void ShowToast(const std::string& message);
}  // namespace AdsOverlay

}  // namespace Mediora
