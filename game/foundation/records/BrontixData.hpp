/*
 * A component that holds customisations, car ids and hero ids, with no logic of its own.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "game/foundation/records/CarCustomizeProperty.hpp"

class BrontixData : public eng::Behaviour {
public:
    std::vector<CarCustomizeProperty> carProperties;
    std::vector<std::string> carIds;
    std::vector<std::string> heroIds;
};
