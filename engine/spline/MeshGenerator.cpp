/*
 * Bends copies of sample meshes along a spline and rebuilds the result when the spline's version
 * moves or a rebuild is requested. Update makes that check and calls Rebuild, which has BuildMesh
 * fill the emptied mesh before hooks, clear flags, bounds and collider follow.
 * SplineMesh::BuildMesh gives the copies in a channel equal shares of arc length and maps a
 * sample's z range onto its share. Vertices are gathered in world space, where the spline's points
 * lie, and moved into the object's space at the end.
 */
#include "engine/spline/MeshGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsMesh.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

// The mesh is cloned so that two generators do not write into one. The build state is not copied:
// dirty_ takes its default of true, so the copy builds on its first Update.
MeshGenerator::MeshGenerator(const MeshGenerator& other)
    : Behaviour(other), MeshGeneratorSettings(other), mesh(other.mesh ? std::make_shared<Mesh>(*other.mesh) : nullptr) {}

void MeshGenerator::Rebuild() {
    if (!mesh) {
        mesh = std::make_shared<Mesh>();
        mesh->name = sceneObject().name;
    }
    mesh->Clear();
    BuildMesh(*mesh);
    if (auto* filter = GetComponent<MeshFilter>()) filter->sharedMesh = mesh;
    for (auto& hook : overriders)
        if (auto* h = hook.Get()) h->ModifyMesh(*this);
    // The flags count UV sets from one, SetUVs from zero: clearUv2 empties set 1. Running after
    // the hooks also drops what a hook wrote there.
    if (clearUv2) mesh->SetUVs(1, {});
    if (clearUv3) mesh->SetUVs(2, {});
    if (clearUv4) mesh->SetUVs(3, {});
    if (clearColor) mesh->SetColors({});
    mesh->RecalculateBounds();
    if (updateCollider)
        if (auto* collider = GetComponent<MeshCollider>()) collider->SetSharedMesh(ToPhysicsMesh(*mesh));
    // 0 stands for "no spline". A spline's counter starts at 1, so assigning one later differs
    // from 0 and triggers a build.
    builtVersion_ = spline ? spline->spline.version() : 0;
    dirty_ = false;
    ++buildCount_;
}

void MeshGenerator::Update() {
    if (dirty_ || (spline && spline->spline.version() != builtVersion_)) Rebuild();
}

// The reference points into `channels`; adding another channel can move the storage and leave it
// dangling. The same holds for the pointer from GetChannel.
SplineMesh::Channel& SplineMesh::AddChannel(std::shared_ptr<Mesh> sample, int count) {
    Channel c;
    if (sample) c.meshes.push_back(std::move(sample));
    c.count = count;
    channels.push_back(std::move(c));
    RequestRebuild();
    return channels.back();
}

SplineMesh::Channel* SplineMesh::GetChannel(int index) {
    if (index < 0 || index >= channelCount()) {
        LogWarning("SplineMesh " + sceneObject().name + ": no channel " + std::to_string(index));
        return nullptr;
    }
    return &channels[static_cast<size_t>(index)];
}

namespace {

struct ZRange {
    float min = 0.f, length = 0.f;
};

ZRange SampleRange(const Mesh& m) {
    if (m.vertexCount() == 0) return {};
    float lo = m.vertices()[0].z, hi = lo;
    for (auto& v : m.vertices()) lo = std::min(lo, v.z), hi = std::max(hi, v.z);
    return {lo, hi - lo};
}

// An automatic count rounds span over sample length to the nearest whole: span 10 and length 3
// give 3 copies, each then stretched to 3.33. minScale.z matters here alone, since BuildMesh
// stretches z to fill the share.
int Copies(const SplineMesh::Channel& c, float span) {
    if (c.count > 0) return c.count;
    auto first = c.firstMesh();
    float len = first ? SampleRange(*first).length * c.minScale.z : 0.f;
    // Written as a negation so that a NaN length also ends up with one copy.
    if (!(len > 1e-4f)) return 1;
    return std::max(1, static_cast<int>(std::lround(span / len)));
}

}  // namespace

int SplineMesh::CopyCount(int index) const {
    if (index < 0 || index >= channelCount() || !spline) return 0;
    const Channel& c = channels[static_cast<size_t>(index)];
    return Copies(c, spline->spline.CalculateLength(std::clamp(c.clipFrom, 0.0, 1.0), std::clamp(c.clipTo, 0.0, 1.0)));
}

void SplineMesh::BuildMesh(Mesh& out) {
    // The mesh was cleared by Rebuild, so without a spline it stays empty.
    if (!spline) return;
    const Spline& sp = spline->spline;
    std::vector<Vector3> verts, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs[4];
    // Vertices from samples lacking a UV set or tangents get filler values, which keeps the arrays
    // aligned. These flags then tell whether any sample really had the data.
    bool hasUv[4] = {false, false, false, false};
    bool hasTangents = false;
    std::vector<Color> colors;
    std::vector<std::vector<int>> subMeshes;

    for (const Channel& ch : channels) {
        if (ch.meshes.empty()) continue;
        double from = std::clamp(ch.clipFrom, 0.0, 1.0), to = std::clamp(ch.clipTo, 0.0, 1.0);
        if (to <= from) continue;
        float d0 = sp.DistanceAt(from), span = sp.DistanceAt(to) - d0;
        int count = Copies(ch, span);
        Vector3 scale = ch.minScale;
        // One negative axis mirrors the sample and reverses its winding; two negative axes make a
        // half turn and need no flip.
        bool flip = scale.x * scale.y < 0.f;
        for (int c = 0; c < count; ++c) {
            const Mesh* sample = ch.meshes[static_cast<size_t>(c) % ch.meshes.size()].get();
            if (!sample || sample->vertexCount() == 0) continue;
            ZRange z = SampleRange(*sample);
            // With d0 = 2, span = 9 and count = 3, copy 1 runs from 2 + 3 = 5 to 2 + 6 = 8. The
            // end uses the same formula as the next copy's start, so neighbours meet without a
            // gap.
            float c0 = d0 + span * static_cast<float>(c) / count, c1 = d0 + span * static_cast<float>(c + 1) / count;
            double f = sp.PercentAtDistance(c0), t = sp.PercentAtDistance(c1);
            float stretch = z.length > 1e-6f ? (c1 - c0) / z.length : 1.f;
            int base = static_cast<int>(verts.size());
            // Samples share few z values: evaluate the spline once per value.
            std::vector<std::pair<float, SplineSample>> cache;
            // The returned reference lasts until the next call, which may grow the cache. Exact
            // float comparison works because equal z values give bit-equal p.
            auto frameAt = [&](float p) -> const SplineSample& {
                for (auto& e : cache)
                    if (e.first == p) return e.second;
                cache.emplace_back(p, sp.Evaluate(sp.PercentAtDistance(c0 + (c1 - c0) * p)));
                return cache.back().second;
            };
            const auto& sv = sample->vertices();
            const auto& sn = sample->normals();
            const auto& st = sample->tangents();
            const auto& sc = sample->colors();
            int n = sample->vertexCount();
            for (int i = 0; i < n; ++i) {
                const Vector3& v = sv[static_cast<size_t>(i)];
                float p = z.length > 1e-6f ? std::clamp((v.z - z.min) / z.length, 0.f, 1.f) : 0.f;
                const SplineSample& s = frameAt(p);
                Vector3 right = s.right(), up = s.up, fwd = s.forward;
                // The offset is added after minScale but before size: x = 1, scale 2, offset 0.5
                // and size 2 give (2 + 0.5) * 2 = 5.
                float lx = (v.x * scale.x + offset.x) * s.size, ly = (v.y * scale.y + offset.y) * s.size;
                verts.push_back(s.position + right * lx + up * ly + fwd * (offset.z * s.size));
                Vector3 nn = static_cast<int>(sn.size()) == n ? sn[static_cast<size_t>(i)] : Vector3(0, 1, 0);
                // Normals are divided by the scale where positions are multiplied, which keeps
                // them perpendicular to the surface under uneven scaling. Tangents lie in the
                // surface, so they are multiplied below.
                Vector3 wn = right * (nn.x / scale.x) + up * (nn.y / scale.y) + fwd * (nn.z / stretch);
                normals.push_back(glm::dot(wn, wn) > 1e-12f ? glm::normalize(wn) : up);
                if (static_cast<int>(st.size()) == n) {
                    hasTangents = true;
                    const Vector4& tg = st[static_cast<size_t>(i)];
                    Vector3 wt = right * (tg.x * scale.x) + up * (tg.y * scale.y) + fwd * (tg.z * stretch);
                    wt = glm::dot(wt, wt) > 1e-12f ? glm::normalize(wt) : right;
                    tangents.emplace_back(wt, flip ? -tg.w : tg.w);
                } else {
                    tangents.emplace_back(right, 1.f);
                }
                for (int k = 0; k < 4; ++k) {
                    const auto& su = sample->GetUVs(k);
                    Vector2 uv = static_cast<int>(su.size()) == n ? su[static_cast<size_t>(i)] : Vector2(0.f);
                    if (static_cast<int>(su.size()) == n) hasUv[k] = true;
                    if (k == 0) {
                        // Replaces the sample's own v. With f = 0.25, t = 0.5, p = 0.5 and a big
                        // scale of 8, v is 8 * 0.375 = 3.
                        if (ch._applyUvBigScale) uv.y = ch._bigUvScale.y * static_cast<float>(f + (t - f) * p);
                        uv = uv * ch.uvScale + ch.uvOffset;
                    }
                    uvs[k].push_back(uv);
                }
                Color col = static_cast<int>(sc.size()) == n ? sc[static_cast<size_t>(i)] : Color::white;
                colors.push_back(col * s.color);
            }
            if (static_cast<int>(subMeshes.size()) < sample->subMeshCount())
                subMeshes.resize(static_cast<size_t>(sample->subMeshCount()));
            for (int sm = 0; sm < sample->subMeshCount(); ++sm) {
                const auto& tris = sample->GetTriangles(sm);
                auto& dst = subMeshes[static_cast<size_t>(sm)];
                for (size_t k = 0; k + 2 < tris.size(); k += 3) {
                    // Sample indices start at 0, so they are shifted past the vertices of earlier
                    // copies.
                    int a = tris[k] + base, b = tris[k + 1] + base, cc = tris[k + 2] + base;
                    if (flip) std::swap(b, cc);
                    dst.insert(dst.end(), {a, b, cc});
                }
            }
        }
    }

    // Into this object's space.
    const Transform& tr = transform();
    if (tr.position() != Vector3(0.f) || tr.rotation() != Quaternion(1, 0, 0, 0) || tr.lossyScale() != Vector3(1.f)) {
        Matrix4x4 toLocal = tr.worldToLocalMatrix();
        // The inverse transpose keeps normals perpendicular when the object is scaled unevenly.
        glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(toLocal)));
        for (auto& v : verts) v = Vector3(toLocal * Vector4(v, 1.f));
        for (auto& nn : normals) nn = glm::normalize(normalMat * nn);
        for (auto& tg : tangents) tg = Vector4(glm::normalize(glm::mat3(toLocal) * Vector3(tg)), tg.w);
    }
    out.SetVertices(std::move(verts));
    out.SetNormals(std::move(normals));
    if (hasTangents) out.SetTangents(std::move(tangents));
    for (int k = 0; k < 4; ++k)
        if (hasUv[k]) out.SetUVs(k, std::move(uvs[k]));
    out.SetColors(std::move(colors));
    out.SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t sm = 0; sm < subMeshes.size(); ++sm) out.SetTriangles(std::move(subMeshes[sm]), static_cast<int>(sm), false);
}

}  // namespace eng
