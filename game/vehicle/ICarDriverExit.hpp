#pragma once

// What the driving HUD asks of the character seated in the car; the character's car link
// (CarInteractor) answers it.
class ICarDriverExit {
public:
    virtual ~ICarDriverExit() = default;
    // The jump out of a moving car; false when it did not happen.
    virtual bool ExitCar() = 0;
    // Above this speed (km/h) the HUD offers the jump-out.
    static inline float exitCarSpeedThreshold = 75;
};
