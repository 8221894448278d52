#pragma once
#include <string>

struct StaticConfig {
    // The store page of the game.
    static const std::string APP_URL;
};
