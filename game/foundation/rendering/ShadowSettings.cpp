/*
 * Copies four shadow values between this object and the current quality settings.
 */
#include "game/foundation/rendering/ShadowSettings.hpp"

void ShadowSettings::Get() {
    const auto& q = eng::QualitySettings::Current();
    distance = q.shadowDistance;
    projection = q.shadowProjection;
    resolution = q.shadowResolution;
    quality = q.shadows;
}

// Without an earlier Get this writes the field defaults, such as distance 0, into the global
// settings.
void ShadowSettings::Set() const {
    auto& q = eng::QualitySettings::Current();
    q.shadowDistance = distance;
    q.shadowProjection = projection;
    q.shadowResolution = resolution;
    q.shadows = quality;
}
