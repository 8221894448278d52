/*
 * Maps a quality level to a row of shadow settings and copies that row into the render system's
 * current settings. The level itself lives in the render system, so reading it back gives the
 * clamped value. Shadow fields changed by hand last until the next SetQualityLevel.
 */
#include "engine/render/QualitySettings.hpp"

#include <algorithm>

#include "engine/render/RenderSystem.hpp"

namespace eng {
namespace {
struct Preset {
    float distance;
    ShadowProjection projection;
    ShadowResolution resolution;
    ShadowQuality shadows;
};
// Indexed by level, so rows must match names() in order and number: level 3, "High", is the
// 40-unit row.
const Preset kPresets[] = {
    {15.f, ShadowProjection::StableFit, ShadowResolution::Low, ShadowQuality::Disable},
    {20.f, ShadowProjection::StableFit, ShadowResolution::Low, ShadowQuality::HardOnly},
    {20.f, ShadowProjection::StableFit, ShadowResolution::Low, ShadowQuality::HardOnly},
    {40.f, ShadowProjection::StableFit, ShadowResolution::Medium, ShadowQuality::All},
    {70.f, ShadowProjection::StableFit, ShadowResolution::High, ShadowQuality::All},
    {150.f, ShadowProjection::StableFit, ShadowResolution::VeryHigh, ShadowQuality::All},
};
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return n;
}

int QualitySettings::GetQualityLevel() { return RenderSystem::Current().qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool) {
    auto& rs = RenderSystem::Current();
    // The upper bound comes from names(), so 9 becomes 5 and -1 becomes 0 before kPresets is
    // indexed.
    level = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
    rs.qualityLevel = level;
    const Preset& p = kPresets[level];
    auto& q = rs.quality();
    q.shadowDistance = p.distance;
    q.shadowProjection = p.projection;
    q.shadowResolution = p.resolution;
    q.shadows = p.shadows;
}

}  // namespace eng
