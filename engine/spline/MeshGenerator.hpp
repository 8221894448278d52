#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/spline/SplineComputer.hpp"

namespace eng {

class Mesh;
class MeshGenerator;

// Rewrites a generator's mesh after each build (see MeshGenerator::Rebuild for the order).
class MeshGeneratorHook : public Behaviour {
public:
    virtual void ModifyMesh(MeshGenerator& generator) = 0;
};

// What a mesh generator is set to; copies take all of it.
struct MeshGeneratorSettings {
    Ref<SplineComputer> spline;
    // Added to every generated vertex in the sample's frame (x right, y up, z forward), scaled by size.
    Vector3 offset{0.f};
    std::vector<Ref<MeshGeneratorHook>> overriders;
    bool clearUv2 = false;
    bool clearUv3 = false;
    bool clearUv4 = false;
    bool clearColor = false;
    bool updateCollider = true;

    bool operator==(const MeshGeneratorSettings&) const = default;
};

// Builds a mesh from a spline into the MeshFilter of its object (and its MeshCollider, when there is
// one). After-build order of Rebuild: the subclass writes the mesh; then ModifyMesh of each set entry
// of `overriders`, in order; then the second to fourth UV sets and the colours are dropped as the
// clear flags say; then the bounds are recalculated; last the collider takes the final mesh.
// It rebuilds by itself in the frame step after its spline changed or RequestRebuild was called.
class MeshGenerator : public Behaviour, public MeshGeneratorSettings {
public:
    MeshGenerator() = default;
    // A copy takes the settings and builds its own mesh.
    MeshGenerator(const MeshGenerator& other);

    const MeshGeneratorSettings& settings() const { return *this; }
    MeshGeneratorSettings& settings() { return *this; }

    std::shared_ptr<Mesh> mesh;

    void Rebuild();
    void RequestRebuild() { dirty_ = true; }
    int buildCount() const { return buildCount_; }

    void Update() override;

protected:
    // Writes the generated mesh into `out` (emptied before), in this object's local space.
    virtual void BuildMesh(Mesh& out) = 0;

private:
    uint64_t builtVersion_ = 0;
    bool dirty_ = true;
    int buildCount_ = 0;
};

// Places and bends copies of sample meshes along the spline. A sample runs along its own z axis:
// its z range is stretched over one copy's share of the spline, x goes to the spline's right and
// y to its up, both times the channel's minimum scale and the point size.
class SplineMesh : public MeshGenerator {
public:
    struct Channel {
        std::vector<std::shared_ptr<Mesh>> meshes;  // copies cycle through them
        int count = 1;                               // copies; 0 or less: as many as fit end to end
        double clipFrom = 0.0, clipTo = 1.0;         // spline range the copies share
        Vector3 minScale{1.f};
        Vector2 uvScale{1.f};
        Vector2 uvOffset{0.f};
        // Stretched UV: v = _bigUvScale.y * (f + (t - f) * p) over the copy's range f..t, before
        // uvScale and uvOffset, so the texture runs along the whole spline.
        bool _applyUvBigScale = false;
        Vector2 _bigUvScale{1.f, 1.f};

        void SetBigUvScaleY(float y) { _bigUvScale.y = y; }
        std::shared_ptr<Mesh> firstMesh() const { return meshes.empty() ? nullptr : meshes.front(); }
    };

    std::vector<Channel> channels;

    Channel& AddChannel(std::shared_ptr<Mesh> sample, int count = 1);
    int channelCount() const { return static_cast<int>(channels.size()); }
    // Channel i, or null (with a log line) when there is none.
    Channel* GetChannel(int index);
    // Copies channel `index` makes on the current spline.
    int CopyCount(int index) const;

protected:
    void BuildMesh(Mesh& out) override;
};

}  // namespace eng
