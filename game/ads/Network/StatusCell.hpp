#pragma once
#include <string>

#include "game/ads/AdsStatus.hpp"

namespace Mediora::Network {

// A unit's debug-table cell: its state and load count, "READY [3]".
inline std::string StatusCell(Internal::AdsStatus status, int count) {
    return std::string(Internal::AdsStatusName(status)) + " [" + std::to_string(count) + "]";
}

}  // namespace Mediora::Network
