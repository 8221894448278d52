#pragma once
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace eng {
class SceneObject;
}
class KVDUIController;
class KVD_CarController;
class TrackGamePlay;

namespace content {

// The automated player of the track scene (--autoplay and the level tests): it plays as a person
// does, through the screens. It skips the fly-through, chooses the carousel's first character, holds the walking HUD's joystick
// toward the nearest car, taps the enter-car button once it shows, leaves the walk to the door to
// the character, then holds the driving HUD's gas and lets the path follower steer. The run quits
// at the win or the loss.
class TrackAutoPlayer : public eng::Behaviour {
public:
    static inline bool enabled = false;   // the track scene brings in its automated player
    static inline bool finished = false;  // the automated run reached its end
    static inline bool stayAtEnd = false;  // the front end's player takes over at the finish instead of quitting
    static inline int levels = 1;         // levels to play in a row, taking "next level" between them
    int levelsWon = 0;
    eng::Ref<TrackGamePlay> gamePlay;  // found in the scene when left unset
    eng::Ref<KVD_CarController> targetCar;
    bool enterPressed = false;

    // Seeds the random generator, so every automated run of a level is the same run.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Walk();
    void Drive();
    void HoldStick(float x, float y);
    static void Tap(eng::SceneObject& screen, std::string_view button);
    eng::Ref<KVDUIController> drivingHud_;
    eng::EventToken winToken_ = 0, loseToken_ = 0;
    bool resultSeen_ = false;
    float resultWait_ = 0;
};

}  // namespace content
