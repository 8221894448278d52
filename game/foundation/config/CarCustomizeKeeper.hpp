#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "game/foundation/records/CarCustomizeProperty.hpp"

// Minimal declaration of the customisation holder on each car template until the garage code
// brings the rest of it. The property is shared: the garage makes it the record's own entry.
class CarCustomizeKeeper : public eng::Behaviour {
public:
    std::shared_ptr<CarCustomizeProperty> property = std::make_shared<CarCustomizeProperty>();
};
