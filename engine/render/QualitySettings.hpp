#pragma once
#include <string>
#include <vector>

namespace eng {

enum class ShadowProjection { CloseFit, StableFit };
enum class ShadowResolution { Low, Medium, High, VeryHigh };
enum class ShadowQuality { Disable, HardOnly, All };

// Quality level and the shadow settings it brings. One per runtime: QualitySettings::Current().
struct QualitySettings {
    float shadowDistance = 40.f;
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    ShadowQuality shadows = ShadowQuality::All;

    static QualitySettings& Current();
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Applies the level's shadow settings; out-of-range levels are clamped.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace eng
