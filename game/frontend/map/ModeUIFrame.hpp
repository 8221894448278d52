#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class CanvasGroup;
class Image;
class Material;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng

// One mode tile of the map: its progress, or the lock with what opens it.
class ModeUIFrame : public eng::Behaviour {
public:
    static constexpr const char* unlockConditionFormat = "FINISH LEVEL {0} TO UNLOCK";
    static constexpr const char* comingSoonText = "COMING SOON";

    eng::Ref<eng::SceneObject> progressObject, lockObject, lockIcon;
    eng::Ref<eng::Image> mainImage;
    eng::Ref<eng::Text> textLevelUnlock;
    std::shared_ptr<eng::Material> grayScaleMaterial;
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> textProgress;
    eng::Ref<eng::Image> imageProgress;
    // A mode without its scene yet: always locked, "COMING SOON".
    bool isComingSoon = false;

    void Lock(int levelToUnlock);
    void Unlock();
    // Levels finished of `total` (the counter is the next level to play).
    void SetData(int counter, int total);
    bool IsLocked() const { return locked_; }

private:
    void ShowLock(const std::string& text);
    bool locked_ = false;
};
