#pragma once
#include "engine/core/Behaviour.hpp"

namespace content {

// The automated player of the main road (--autoplay without --scene): through the splash, PLAY, the
// Track mode, the first level tile and the garage's PLAY into Track level 1, which the track scene's
// automated player drives to the finish; then home through the result screen's HOME, and the run ends there.
class HomeAutoPlayer : public eng::Behaviour {
public:
    static inline bool homeAgain = false;  // the road ended at home
    float reactionDelay = 0.6f;            // seconds between seeing a button and tapping it

    void Update() override;

private:
    // Taps the button at `path` once it shows and the loading screen is down; true when tapped.
    bool TapWhenShown(const char* path);
    enum class Step { Play, Mode, Level, Garage, Driving, Home, Done };
    Step step_ = Step::Play;
    float seen_ = -1;              // when the button at seenPath_ first showed
    const char* seenPath_ = nullptr;
    float finishedAt_ = -1;
};

}  // namespace content
