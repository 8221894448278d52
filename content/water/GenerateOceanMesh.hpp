#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"
#include "engine/render/Mesh.hpp"

// One ring of the sea's disc.
struct Ring {
    float radius = 1;
    bool doubleVertices = true;
    std::vector<eng::Vector3> vertices;
    std::vector<int> indices;

    void Create(int segments, float ringRadius, int& index);
};

// Makes the sea's surface: a flat disc of concentric rings around a centre vertex, the segment
// count doubling outward where a ring asks for it.
class GenerateOceanMesh : public eng::Behaviour {
public:
    int startSegment = 4;
    float uvScale = 0.0125f;
    std::vector<Ring> rings;
    std::shared_ptr<eng::Mesh> mesh;

    // Nothing happens with no rings or startSegment 2 or less.
    void GenerateMesh();
};
