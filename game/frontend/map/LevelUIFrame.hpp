#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class Button;
class CanvasGroup;
class Image;
class Material;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng
class UserData;

// One level tile of a mode's strip: open, locked, or offered for a rewarded video.
class LevelUIFrame : public eng::Behaviour {
public:
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Image> image;
    std::shared_ptr<eng::Material> grayScaleMaterial;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Text> textTitle, textCash, textDiamond;
    eng::Ref<eng::SceneObject> rewardObject, lockObject, adsObject;
    eng::Ref<LevelUIFrame> next;  // the following tile of the strip; none for the last
    int index = 0;                // the tile's place in its strip, counted from 0

    void SetLock(bool flag);
    void SetUnlockable(bool flag);
    void SetData(const std::string& title, int cash, int diamond);
    bool IsLocked() const { return locked; }
    bool IsUnlockable() const;

    // The video markers of Track, Ramp and Free tiles.
    void UnlockByRewardAds();
    void UnlockByRewardAdsRampMode();
    void UnlockByRewardAdsFreeMode();

private:
    void UnlockByReward(const char* placement, int UserData::*counter);
    bool locked = false;
    bool lockSet_ = false;
};
