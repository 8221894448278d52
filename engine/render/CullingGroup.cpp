/*
 * Tests a group's spheres against its target camera and reports changes of visibility or distance
 * band. A group enters the render system's registry on construction and leaves it in Dispose.
 * Evaluate compares each sphere with the state stored from the last run and calls onStateChanged
 * only on a difference.
 */
#include "engine/render/CullingGroup.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GeometryUtility.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

CullingGroup::CullingGroup() {
    auto registry = RenderSystem::Current().cullingGroups();
    registry->groups.push_back(this);
    // Held weakly, so Dispose can tell when the registry is already gone.
    registry_ = registry;
}

CullingGroup::~CullingGroup() { Dispose(); }

void CullingGroup::Dispose() {
    if (disposed_) return;
    // Set first, so that a later call, such as the destructor's, returns early and a running
    // Evaluate stops its loop.
    disposed_ = true;
    if (auto registry = registry_.lock()) std::erase(registry->groups, this);
    onStateChanged = nullptr;
}

void CullingGroup::SetBoundingSpheres(std::vector<BoundingSphere> spheres, int count) {
    spheres_ = std::move(spheres);
    SetBoundingSphereCount(count < 0 ? static_cast<int>(spheres_.size()) : count);
}

void CullingGroup::SetBoundingSphereCount(int count) {
    count_ = std::clamp(count, 0, static_cast<int>(spheres_.size()));
    // Sized to all spheres and not to count, so raising the count later needs no new storage.
    // Entries already there keep their state even when the spheres are replaced.
    visible_.resize(spheres_.size(), false);
    band_.resize(spheres_.size(), 0);
}

void CullingGroup::SetBoundingSphere(int index, const BoundingSphere& sphere) {
    if (index < 0 || index >= static_cast<int>(spheres_.size())) {
        LogWarning("CullingGroup: no sphere " + std::to_string(index));
        return;
    }
    spheres_[index] = sphere;
}

bool CullingGroup::IsVisible(int index) const {
    return index >= 0 && index < static_cast<int>(visible_.size()) && visible_[index];
}

int CullingGroup::GetDistance(int index) const {
    return index >= 0 && index < static_cast<int>(band_.size()) ? band_[index] : 0;
}

void CullingGroup::Evaluate() {
    if (disposed_ || !enabled) return;
    Camera* cam = targetCamera.Get();
    if (!cam) return;
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    Vector3 ref = hasReference_ ? reference_ : cam->transform().position();
    for (int i = 0; i < count_ && !disposed_; ++i) {
        const auto& s = spheres_[i];
        bool vis = GeometryUtility::TestPlanesSphere(planes, s.position, s.radius);
        // Distance runs to the sphere's surface and is 0 inside it: radius 2 with its centre 11
        // away gives 9. With edges 10 and 20 that is band 0, while exactly 10 is band 1 and 25 is
        // band 2.
        float d = std::max(0.f, glm::length(s.position - ref) - s.radius);
        int band = 0;
        while (band < static_cast<int>(distances_.size()) && d >= distances_[band]) ++band;
        if (vis == visible_[i] && band == band_[i]) continue;
        CullingGroupEvent e;
        e.index = i;
        e.isVisible = vis;
        e.wasVisible = visible_[i];
        e.currentDistance = band;
        e.previousDistance = band_[i];
        // Stored before the handler runs, so IsVisible and GetDistance already give the new values
        // inside it.
        visible_[i] = vis;
        band_[i] = band;
        if (onStateChanged) {
            auto handler = onStateChanged;  // the handler may dispose of the group
            handler(e);
        }
    }
}

}  // namespace eng
