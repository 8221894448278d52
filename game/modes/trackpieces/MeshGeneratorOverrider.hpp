#pragma once
#include "engine/spline/MeshGenerator.hpp"

// A rewrite of a track piece's generated mesh, run by the generator after every build.
class MeshGeneratorOverrider : public eng::MeshGeneratorHook {
public:
    void ModifyMesh(eng::MeshGenerator& generator) override = 0;
};
