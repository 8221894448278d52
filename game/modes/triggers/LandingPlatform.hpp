#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"

class CarVolumeWin;

// The Track finish platform: its fireworks, and where the win camera stands to watch the body that
// came in through the finish volume below it.
class LandingPlatform : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::ParticleSystem>> particleFXs;
    eng::Ref<CarVolumeWin> carVolumeWin;       // both filled by the finish volume
    eng::Ref<eng::Rigidbody> contactRigidbody;

    // Beside the touchdown, 6 units ahead of the body's horizontal heading and 6 to the side away
    // from the platform, 4 above the platform; when that is more than 28 units from the platform,
    // 6 units from the touchdown toward it.
    eng::Vector3 GetCameraViewPosition() const;
    void PlayVFX();
    void StopVFX();
};
