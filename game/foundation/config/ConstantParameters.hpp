#pragma once

struct ConstantParameters {
    static constexpr float defaultRigidDrag = 0.12f;  // a car body's linear drag
    static constexpr float maxNosTank = 100;          // a full nitro tank
};
