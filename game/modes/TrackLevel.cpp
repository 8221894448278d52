/*
 * Looks up a level's parts in its scene hierarchy on each call, keeping no copy. The sea's parts
 * are found by child position, so reordering those children breaks the lookup.
 */
#include "game/modes/TrackLevel.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/vehicle/waypoints/WaypointsPath.hpp"
#include "game/water/OceanCollison.hpp"
#include "game/water/OceanRendering.hpp"

WaypointsPath* TrackLevel::waypointsPath() const { return GetComponent<WaypointsPath>(); }

std::vector<CarVolumeCheckPoint*> TrackLevel::GetCheckPoints() const {
    std::vector<CarVolumeCheckPoint*> out;
    auto* parent = checkPoint.Get();
    if (!parent) return out;
    // Children without the component are skipped, so an index in the list can differ from the
    // child's index.
    for (auto* child : parent->children())
        if (auto* c = child->sceneObject().GetComponent<CarVolumeCheckPoint>()) out.push_back(c);
    return out;
}

namespace {
template <class T>
T* OceanChild(const eng::Ref<eng::Transform>& ocean, int index) {
    // With only one child, the surface can be found while the volume gives null.
    const eng::Transform* root = ocean.Get();
    return root && index < root->childCount() ? root->GetChild(index)->GetComponent<T>() : nullptr;
}
}  // namespace

OceanRendering* TrackLevel::GetOceanRendering() const { return OceanChild<OceanRendering>(ocean, 0); }
OceanCollison* TrackLevel::GetOceanCollision() const { return OceanChild<OceanCollison>(ocean, 1); }
