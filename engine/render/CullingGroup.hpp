#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Camera;

struct BoundingSphere {
    Vector3 position{0.f};
    float radius = 0.f;
};

struct CullingGroupEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    int currentDistance = 0;
    int previousDistance = 0;
    bool hasBecomeVisible() const { return isVisible && !wasVisible; }
    bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

// Spheres tested against a camera's view once per frame (before drawing); onStateChanged hears
// every sphere that came into or left the view, or moved to another distance band. Spheres start
// invisible. Dispose (or destruction) stops it.
class CullingGroup {
public:
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    Ref<Camera> targetCamera;
    bool enabled = true;
    std::function<void(const CullingGroupEvent&)> onStateChanged;

    // Copies the spheres; the first count of them are tested (all when count < 0).
    void SetBoundingSpheres(std::vector<BoundingSphere> spheres, int count = -1);
    void SetBoundingSphereCount(int count);
    void SetBoundingSphere(int index, const BoundingSphere& sphere);
    const std::vector<BoundingSphere>& boundingSpheres() const { return spheres_; }
    // Band edges in increasing order; band i is nearer than edge i. No edges: everything in band 0.
    void SetBoundingDistances(std::vector<float> distances) { distances_ = std::move(distances); }
    void SetDistanceReferencePoint(const Vector3& point) { reference_ = point, hasReference_ = true; }

    bool IsVisible(int index) const;
    int GetDistance(int index) const;

    void Dispose();
    bool disposed() const { return disposed_; }

    // Runs the test now; the render system calls it each frame.
    void Evaluate();

    // The render system's list of live groups; groups outliving it find it gone.
    struct Registry {
        std::vector<CullingGroup*> groups;
    };

private:
    std::vector<BoundingSphere> spheres_;
    std::vector<float> distances_;
    std::vector<bool> visible_;
    std::vector<int> band_;
    int count_ = 0;
    Vector3 reference_{0.f};
    bool hasReference_ = false;
    bool disposed_ = false;
    std::weak_ptr<Registry> registry_;
};

}  // namespace eng
