#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"

// The gameplay event hub between play modes, vehicles and level objects. Used only through
// its statics; everything runs on the main thread.
class TrackLevelGlobalEvent : public eng::Behaviour {
public:
    static inline eng::Event<> OnReset;
    static inline eng::Event<> OnWin;
    static inline eng::Event<> OnLose;
    static inline eng::Event<> OnHitObstacles;
    static inline eng::Event<> OnAirBone;
    static inline eng::Event<> OnHighSpeed;

    static inline bool win = false;
    static inline bool fail = false;
    static inline bool canInAir = false;
    static inline bool canHighSpeed = false;
    static inline bool isFreeMode = false;
    static inline bool isReplayPressed = false;

    static void NotifyEventReset();
    static void NotifyHitObstacles();
    static void NotifyHighSpeed();
    static void NotifyAirborne();
    // Dropped while a reset is pending or once the level is decided.
    static void NotifyEventWin();
    static void NotifyEventLose();

    // Back to the state of a fresh process; for tests.
    static void ResetStatics();
};

// Carries one flag from the home scene to the garage screen.
struct TempGlobalEvent {
    // True while the garage is open from the home menu, false when opened from the map to play.
    static inline bool garageReady = false;
};
