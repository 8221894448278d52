#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/tween/Ease.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

namespace eng {
class CanvasGroup;
class RectTransform;
class SceneObject;
}  // namespace eng
class LevelUIFrame;
class ModeUIFrame;
class TrackDataManager;
class UIAnimationBase;
class UIAnimationCanvasGroup;

// The map of the home scene: the four mode tiles, then one mode's strip of level tiles. It opens
// modes by Track progress, levels by the mode's counter (or a rewarded video), and reports the chosen
// level through the mode's callback.
class MapUIController : public BaseUIController {
public:
    enum class State { SelectMode = 0, SelectTrack = 1, SelectRamp = 2, SelectFree = 3, SelectRace = 4 };

    State state = State::SelectMode;
    State prevState = State::SelectMode;

    TrackDataManager* trackDataManager = nullptr;  // the "TrackDataManager" asset when left unset
    eng::Ref<eng::SceneObject> titleMode, titleLevel;
    eng::Ref<eng::SceneObject> scrollMode, scrollTrack, scrollRamp, scrollTerrian, scrollRace;
    eng::Ref<eng::RectTransform> scrollContent, canvasRectTransform, viewportRectTransform;
    std::vector<eng::Ref<ModeUIFrame>> frameModes;  // Track, Ramp, Free, Race
    std::vector<eng::Ref<LevelUIFrame>> levelFrameTracks, levelFrameRamps, levelFrameFrees, levelFrameRaces;
    std::vector<eng::Ref<UIAnimationBase>> showAnimations;
    eng::Ref<UIAnimationCanvasGroup> fadeOutAnimation;

    eng::Callback<int> OnTrackSelected, OnRampSelected, OnFreeSelected, OnRaceSelected;

    float trackFrameDelay = 0.5f;
    float trackFrameDuration = 0.3f;
    float trackFrameInterval = 0.1f;
    float trackFrameScale = 1.15f;
    eng::Ease ease = eng::Ease::OutBack;
    eng::Vector2 trackFrameTranslation{0, -60};
    // The levels of each mode the progress texts count against.
    static constexpr int trackTotal = 30, rampTotal = 6, freeTotal = 16, raceTotal = 2;

    // Computed at creation.
    eng::Vector2 canvasSize{0, 0};
    eng::Vector2 trackViewSize{0, 0}, rampViewSize{0, 0}, freeViewSize{0, 0}, raceViewSize{0, 0};
    eng::Vector2 frameTrackScrollContentSize{0, 0}, frameRampScrollContentSize{0, 0},
        frameFreeScrollContentSize{0, 0}, frameRaceScrollContentSize{0, 0};
    eng::Vector2 frameTrackScrollAnchoredPos{0, 0}, frameRampScrollAnchoredPos{0, 0},
        frameFreeScrollAnchoredPos{0, 0}, frameRaceScrollAnchoredPos{0, 0};

    void Awake() override;
    void Show() override;
    void Hide() override;
    void HideButtonClicked();
    void SelectTrackMode();
    void SelectRampMode();
    void SelectFreeMode();
    void SelectRaceMode();
    void CalculateScrollPosition();
    void SetState(State s, float delay);

private:
    struct Strip {
        State state;
        std::vector<eng::Ref<LevelUIFrame>>* tiles;
        eng::Ref<eng::SceneObject>* scroll;
        eng::Vector2* tileSize;
        eng::Vector2* contentSize;
        eng::Vector2* scrollPos;
        eng::Callback<int>* selected;
    };
    Strip* StripOf(State s);
    std::vector<Strip> strips_;
    void SetUpStrip(Strip& strip, int stripIndex);
    float ScrollPosition(const Strip& strip, int counter, bool centre) const;
    void AnimateIn(eng::RectTransform& rect, eng::CanvasGroup* group, float& delay);
    void SelectMode(State s, const char* event);
    bool setUp_ = false;
};
