/*
 * Plays from the home menu through one track level and back, then quits. Update is a state machine
 * run once a frame: each tapping step waits for its own button and moves on when TapWhenShown
 * reports the tap. Driving does nothing until TrackAutoPlayer::finished is set. Buttons are found
 * by scene path, so renaming an object of the home screens stalls the run at that step.
 */
#include "content/frontend/HomeAutoPlayer.hpp"

#include "content/track/TrackAutoPlayer.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/frontend/LoadingUIController.hpp"

namespace content {
using namespace eng;

bool HomeAutoPlayer::TapWhenShown(const char* path) {
    auto* loading = LoadingUIController::instance.Get();
    if (loading && loading->RunningRoutines() > 0) return false;
    SceneObject* o = SceneObject::Find(path);
    auto* button = o && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
    if (!button || !button->interactable) {
        if (seenPath_ == path) seen_ = -1;
        return false;
    }
    const float now = static_cast<float>(Time::time());
    if (seen_ < 0 || seenPath_ != path) {
        seen_ = now;
        seenPath_ = path;
    }
    if (now - seen_ < reactionDelay) return false;
    seen_ = -1;
    Log(std::string("Autoplay: tap ") + path);
    button->Press();
    return true;
}

void HomeAutoPlayer::Update() {
    switch (step_) {
        case Step::Play:
            if (TapWhenShown("HomeCanvas/HomeMenu/PlayButton")) step_ = Step::Mode;
            break;
        case Step::Mode:
            if (TapWhenShown("HomeCanvas/Map/Viewport/Content/Modes/TrackMode")) step_ = Step::Level;
            break;
        case Step::Level:
            if (TapWhenShown("HomeCanvas/Map/Viewport/Content/TrackStrip/Level1")) step_ = Step::Garage;
            break;
        case Step::Garage:
            if (TapWhenShown("HomeCanvas/GarageUI/PlayButton")) step_ = Step::Driving;
            break;
        case Step::Driving:
            if (!TrackAutoPlayer::finished) break;
            // Negative means not yet noted, which keeps the log line to one although this step
            // runs every frame.
            if (finishedAt_ < 0) {
                finishedAt_ = static_cast<float>(Time::time());
                Log("Autoplay: Track level 1 finished");
            }
            // Home through the result screen, after closing whatever popup is on top of it.
            if (TapWhenShown("PopUpGetNitro/NoThanksButton") || TapWhenShown("WaitingReward/SkipButton")) break;
            if (TapWhenShown("TrackCompleteUI/HomeButton")) step_ = Step::Home;
            break;
        case Step::Home: {
            auto* loading = LoadingUIController::instance.Get();
            SceneObject* menu = SceneObject::Find("HomeCanvas/HomeMenu");
            // Stricter than TapWhenShown, which takes a missing loading controller as no loading:
            // here it must exist and be idle before the run counts as home.
            if (menu && menu->activeInHierarchy() && loading && loading->RunningRoutines() == 0) {
                homeAgain = true;
                Log("Autoplay: home again");
                step_ = Step::Done;
                Application::Quit();
            }
            break;
        }
        case Step::Done: break;
    }
}

}  // namespace content
