/*
 * Describes one car's look, with defaults for a car never customised, and lists its fields for a
 * visitor. CarData finds an entry by carId, so that id must match the car's.
 */
#pragma once
#include <string>

#include "engine/math/Color.hpp"

// One car's customisation; saved in the player record and held by the car template.
class CarCustomizeProperty {
public:
    std::string carId;
    eng::Color mainColor{1, 0, 0, 1};
    eng::Color decorColor{1, 1, 1, 1};
    std::string decalTextureId;
    std::string rimId = "Rim_010";
    std::string tireId = "Tire_010";
    std::string wheelId = "Wheel_01";
    float suspension = 0;

    static constexpr float maxSuspensionDistance = 0.1f;

    // The keys name the stored values, so renaming one separates it from data saved under the old
    // key.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("carId", self.carId);
        visit("mainColor", self.mainColor);
        visit("decorColor", self.decorColor);
        visit("decalTextureId", self.decalTextureId);
        visit("rimId", self.rimId);
        visit("tireId", self.tireId);
        visit("wheelId", self.wheelId);
        visit("suspension", self.suspension);
    }
};
