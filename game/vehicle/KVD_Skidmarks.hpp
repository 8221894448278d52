#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Mesh;
class MeshFilter;
}  // namespace eng

// The one scene-wide mesh that collects every wheel's skid marks: a ring of marks linked into strips,
// rebuilt into quads after each frame in which a mark was added.
class KVD_Skidmarks : public eng::Behaviour {
public:
    struct markSection {
        eng::Vector3 pos{0.f};
        eng::Vector3 normal{0.f};
        eng::Vector4 tangent{0.f};
        eng::Vector3 posl{0.f};
        eng::Vector3 posr{0.f};
        float intensity = 0;
        int lastIndex = -1;  // previous mark of the same strip; -1 starts a strip
    };

    eng::MeshFilter* meshFilter = nullptr;
    std::shared_ptr<eng::Mesh> mesh;
    int maxMarks = 1024;
    float groundOffset = 0.02f;
    float minDistance = 0.1f;
    int numMarks = 0;  // marks written so far; grows without bound
    std::vector<markSection> skidmarks;
    bool updated = false;

    KVD_Skidmarks() = default;
    // A copy takes the settings and starts empty, with a mesh of its own.
    KVD_Skidmarks(const KVD_Skidmarks& other);

    // Adds a mark linked to `lastIndex` (-1 starts a strip) and returns its index; a mark too close to
    // the strip's previous one is skipped and lastIndex comes back.
    int AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float intensity, float width, int lastIndex);
    void Clean();
    // Rebuilds `mesh` from the ring when a mark was added since the last build.
    void UpdateSkidmarksMesh();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    markSection& At(int index) { return skidmarks[static_cast<size_t>(index % maxMarks)]; }
    void EnsureRing();
};
