#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/spline/SplineComputer.hpp"

namespace eng {
class Mesh;
}

// Authoring aids that lay out an arena floor, a crowd stand and spiral splines. They build when a
// designer edits them (OnValidate); the game never calls them.

// A floor of concentric double rings joined by bars, over flat annuli; four sub-meshes.
class MeshGen : public eng::Behaviour {
public:
    std::shared_ptr<eng::Mesh> sampleBarMesh;
    float height = 0.5f;
    float width = 0.25f;  // ring width
    float bar = 0.3f;     // bar size
    float r1 = 2, r2 = 4, r3 = 6, r4 = 8, r5 = 10, r6 = 12, r7 = 14, r8 = 16;
    int s1 = 24, s2 = 24, s3 = 24, s4 = 24, s5 = 24, s6 = 24, s7 = 24, s8 = 24;
    int b1 = 24, b2 = 24, b3 = 24, b4 = 24, b5 = 24, b6 = 24, b7 = 24;

    // Builds the mesh into the object's MeshFilter.
    void OnValidate();
    std::shared_ptr<eng::Mesh> BuildMesh() const;
};

// A half circle of `segment` bars: the crowd stand.
class CrowdPP : public eng::Behaviour {
public:
    std::shared_ptr<eng::Mesh> sampleBarMesh;
    float radius = 0, length = 0, width = 0, height = 0;
    int segment = 0;

    void OnValidate();
    std::shared_ptr<eng::Mesh> BuildMesh() const;
};

// Lays the points of a spline on a helix around this object's forward axis, the road facing the axis.
class TrackSplineComputerSpiral : public eng::Behaviour {
public:
    eng::Ref<eng::SplineComputer> splineComputer;
    float radius = 10.f;
    float heightFallOff = 10.f;
    float startAngle = 0.f;  // degrees
    float deltaAngle = 20.f;

    void OnValidate();
};

// Settings of two authoring aids that have no behaviour.
class SnapToSpline : public eng::Behaviour {};
class RampTrackAlign : public eng::Behaviour {
public:
    float localPointDistance = 1.f;
    eng::Vector3 padding{0.f};
};

namespace ArenaMeshes {
// n copies of the bar around the centre over 360 (or 180) degrees, each at radius + length / 2 looking
// outward, scaled (width, height, length), centred at height y.
void AppendBars(eng::Mesh& out, const eng::Mesh& bar, int n, bool fullCircle, float radius, float length, float width,
                float height, float y);
}  // namespace ArenaMeshes
