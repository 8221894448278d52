/*
 * Reads the machine's memory at start, maps it to a tier and applies that tier to the engine. The
 * chosen rate also stays in the static targetFps, which SetTargetFps sends to the application.
 */
#include "game/foundation/config/SystemConfig.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/render/QualitySettings.hpp"

SystemConfig::Tier SystemConfig::TierFor(int memoryMb) {
    // Upper bounds are inclusive and checked in rising order. Unreadable memory arrives as 0 and
    // so gets the lowest tier: 35 frames, level 0.
    if (memoryMb <= 2999) return {35, 0};
    if (memoryMb <= 3999) return {40, 1};
    if (memoryMb <= 4999) return {45, 1};
    if (memoryMb <= 6999) return {50, -1, 30, true};
    return {60};
}

int SystemConfig::SystemMemorySize() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kb = 0;
        // The value is in kilobytes: 4194304 becomes 4096 MB, which falls in the 45-frame tier.
        if (fields >> key >> kb && key == "MemTotal:") return static_cast<int>(kb / 1024);
    }
    return 0;
}

void SystemConfig::SetTargetFps() { eng::Application::SetTargetFrameRate(targetFps); }

void SystemConfig::ApplyTier(const Tier& tier) {
    targetFps = tier.targetFps;
    if (tier.qualityLevel >= 0) eng::QualitySettings::SetQualityLevel(tier.qualityLevel);
    if (tier.shadowDistance >= 0) eng::QualitySettings::Current().shadowDistance = tier.shadowDistance;
    if (tier.shadowStableFit) eng::QualitySettings::Current().shadowProjection = eng::ShadowProjection::StableFit;
    SetTargetFps();
}

void SystemConfig::Start() { ApplyTier(TierFor(SystemMemorySize())); }
