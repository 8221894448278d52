/*
 * Turns one bone table into scene objects, a skinned mesh made of boxes, its bind poses and the
 * bone path strings. BuildHumanoid creates the bones at scaled offsets, has BodyMesh lay boxes
 * around the same rest positions at the same scale, then binds the two in the pose they share.
 * Bone indices in the mesh are enum values, so the renderer's bone list has to follow enum order.
 */
#include "content/characters/HumanoidModel.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

namespace content {
namespace {
using namespace eng;
using B = HumanBodyBones;

// A parent's row must come before its children's: BuildHumanoid walks the table once and looks the
// parent's transform up among the bones already made.
struct BoneDef {
    B bone;
    B parent;  // LastBone for the root
    const char* name;
    Vector3 local;  // offset from the parent in the T-pose
};

// A 1.83 m humanoid standing on its root.
const BoneDef kBones[] = {
    {B::Hips, B::LastBone, "Hips", {0, 0.95f, 0}},
    {B::Spine, B::Hips, "Spine", {0, 0.1f, 0}},
    {B::Chest, B::Spine, "Chest", {0, 0.2f, 0}},
    {B::Neck, B::Chest, "Neck", {0, 0.25f, 0}},
    {B::Head, B::Neck, "Head", {0, 0.08f, 0}},
    {B::LeftShoulder, B::Chest, "LeftShoulder", {-0.08f, 0.18f, 0}},
    {B::LeftUpperArm, B::LeftShoulder, "LeftUpperArm", {-0.1f, 0, 0}},
    {B::LeftLowerArm, B::LeftUpperArm, "LeftLowerArm", {-0.28f, 0, 0}},
    {B::LeftHand, B::LeftLowerArm, "LeftHand", {-0.25f, 0, 0}},
    {B::RightShoulder, B::Chest, "RightShoulder", {0.08f, 0.18f, 0}},
    {B::RightUpperArm, B::RightShoulder, "RightUpperArm", {0.1f, 0, 0}},
    {B::RightLowerArm, B::RightUpperArm, "RightLowerArm", {0.28f, 0, 0}},
    {B::RightHand, B::RightLowerArm, "RightHand", {0.25f, 0, 0}},
    {B::LeftUpperLeg, B::Hips, "LeftUpperLeg", {-0.1f, -0.05f, 0}},
    {B::LeftLowerLeg, B::LeftUpperLeg, "LeftLowerLeg", {0, -0.42f, 0}},
    {B::LeftFoot, B::LeftLowerLeg, "LeftFoot", {0, -0.4f, 0}},
    {B::RightUpperLeg, B::Hips, "RightUpperLeg", {0.1f, -0.05f, 0}},
    {B::RightLowerLeg, B::RightUpperLeg, "RightLowerLeg", {0, -0.42f, 0}},
    {B::RightFoot, B::RightLowerLeg, "RightFoot", {0, -0.4f, 0}},
};

// Null when the table has no row for the bone.
const BoneDef* Def(B bone) {
    for (const auto& d : kBones)
        if (d.bone == bone) return &d;
    return nullptr;
}

// Sums the offsets from the bone up to the root, giving an unscaled position in root space. The
// left foot, for example, lands at x -0.1 and y 0.95 - 0.05 - 0.42 - 0.4 = 0.08. A bone without a
// row gives zero.
Vector3 RestPosition(B bone) {
    Vector3 p(0.f);
    for (const BoneDef* d = Def(bone); d; d = d->parent == B::LastBone ? nullptr : Def(d->parent)) p += d->local;
    return p;
}

// Each value is both a submesh number and a slot in the material list that BuildHumanoid sets, so
// a change of order here must be made there too.
enum Paint { Skin, Shirt, Trousers, Shoes, Hair, Eyes, PaintCount };

// Boxes of one colour each, every vertex bound whole to one bone.
struct SkinnedBuilder {
    std::vector<Vector3> vertices, normals;
    // Runs parallel to vertices and normals: Box adds one entry to each per corner.
    std::vector<BoneWeight> weights;
    std::array<std::vector<int>, PaintCount> triangles;

    // Adds 24 vertices, four for each face, rather than eight shared ones, so that each face keeps
    // its own flat normal.
    void Box(B bone, Paint paint, Vector3 center, Vector3 size) {
        const Vector3 faces[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        Vector3 h = size * 0.5f;
        for (Vector3 n : faces) {
            // The helper axis must not be parallel to the normal, or the cross product below would
            // be zero; the top and bottom faces therefore use z.
            Vector3 up = std::abs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
            Vector3 right = glm::cross(up, n);
            int base = static_cast<int>(vertices.size());
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (auto& c : corners) {
                // The three axes are perpendicular units, so their sum is a corner of a cube from
                // -1 to 1, which the half size then stretches per axis. For the +x face the first
                // corner is (1, -1, 1), or (0.05, -0.05, 0.05) on a 0.1 cube centred at zero.
                vertices.push_back(center + (n + right * c[0] + up * c[1]) * h);
                normals.push_back(n);
                BoneWeight w;
                // The enum value serves as the index into the renderer's bone and bind pose lists.
                w.boneIndex0 = static_cast<int>(bone);
                weights.push_back(w);
            }
            // Clockwise seen from outside (the engine's front faces).
            int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            // Compares the triangle's own normal with the face's. On the +x face the raw order
            // points along -x, so the quad is flipped to base, base + 2, base + 1 and base, base +
            // 3, base + 2.
            Vector3 facing = glm::cross(vertices[base + 1] - vertices[base], vertices[base + 2] - vertices[base]);
            if (glm::dot(facing, n) < 0) std::swap(quad[1], quad[2]), std::swap(quad[4], quad[5]);
            triangles[paint].insert(triangles[paint].end(), std::begin(quad), std::end(quad));
        }
    }
    // A box hanging from `from` toward `to` (two bone rest positions), with this cross-section.
    void Limb(B bone, Paint paint, Vector3 from, Vector3 to, float width, float depth) {
        Vector3 d = to - from;
        // The longer of the x and y extents becomes the limb's length, so this suits limbs that
        // run along one of those axes; a z difference doesn't lengthen the box. The upper arm,
        // with d = (-0.28, 0, 0) and a cross-section of 0.11 by 0.11, becomes 0.28 by 0.11 by
        // 0.11.
        Vector3 size = std::abs(d.x) > std::abs(d.y) ? Vector3(std::abs(d.x), width, depth)
                                                      : Vector3(width, std::abs(d.y), depth);
        Box(bone, paint, (from + to) * 0.5f, size);
    }
};

// Works in unscaled root space throughout and applies the look's scale once at the end, so the
// numbers below are all for scale 1.
std::shared_ptr<Mesh> BodyMesh(const HumanoidLook& look, const std::string& name) {
    SkinnedBuilder b;
    auto P = [](B bone) { return RestPosition(bone); };
    // Trunk.
    b.Box(B::Hips, Trousers, P(B::Hips) + Vector3(0, -0.02f, 0), {0.34f, 0.2f, 0.21f});
    b.Box(B::Spine, Shirt, P(B::Spine) + Vector3(0, 0.08f, 0), {0.31f, 0.2f, 0.19f});
    b.Box(B::Chest, Shirt, P(B::Chest) + Vector3(0, 0.1f, 0), {0.4f, 0.28f, 0.23f});
    b.Box(B::Neck, Skin, P(B::Neck) + Vector3(0, 0.02f, 0), {0.1f, 0.1f, 0.1f});
    // Head and face.
    Vector3 head = P(B::Head) + Vector3(0, 0.13f, 0);
    // A mask goes with a full suit: head, forearms and hands take the shirt colour, which leaves
    // only the neck in the skin colour.
    b.Box(B::Head, look.headwear == Headwear::Mask ? Shirt : Skin, head, {0.24f, 0.26f, 0.25f});
    float eyeSize = look.bigEyes ? 0.07f : 0.035f;
    // The eye boxes reach z 0.131 from the head's centre, just past its front face at 0.125; any
    // further back they would sink into the head.
    for (float side : {-1.f, 1.f})
        b.Box(B::Head, Eyes, head + Vector3(0.055f * side, 0.03f, 0.126f), {eyeSize, eyeSize * 0.8f, 0.01f});
    // Caps and hats are painted with the hair colour, so that colour sets the headwear's too. Mask
    // and None add no boxes and leave the Hair submesh empty.
    switch (look.headwear) {
        case Headwear::Hair:
            b.Box(B::Head, Hair, head + Vector3(0, 0.12f, -0.02f), {0.26f, 0.06f, 0.28f});
            b.Box(B::Head, Hair, head + Vector3(0, 0.02f, -0.12f), {0.26f, 0.2f, 0.05f});
            break;
        case Headwear::Cap:
            b.Box(B::Head, Hair, head + Vector3(0, 0.14f, 0), {0.26f, 0.07f, 0.27f});
            b.Box(B::Head, Hair, head + Vector3(0, 0.12f, 0.17f), {0.22f, 0.02f, 0.12f});
            break;
        case Headwear::WideHat:
            b.Box(B::Head, Hair, head + Vector3(0, 0.13f, 0), {0.5f, 0.025f, 0.5f});
            b.Box(B::Head, Hair, head + Vector3(0, 0.2f, 0), {0.25f, 0.12f, 0.25f});
            break;
        case Headwear::Mask:
        case Headwear::None:
            break;
    }
    // Arms: sleeves, skin forearms and hands.
    for (bool left : {true, false}) {
        B upper = left ? B::LeftUpperArm : B::RightUpperArm, lower = left ? B::LeftLowerArm : B::RightLowerArm;
        B hand = left ? B::LeftHand : B::RightHand;
        // Mirrors the hand's offset, so that its box starts at the wrist and extends outward on
        // either side.
        float s = left ? -1.f : 1.f;
        b.Limb(left ? B::LeftShoulder : B::RightShoulder, Shirt, P(left ? B::LeftShoulder : B::RightShoulder), P(upper),
               0.13f, 0.14f);
        b.Limb(upper, Shirt, P(upper), P(lower), 0.11f, 0.11f);
        b.Limb(lower, look.headwear == Headwear::Mask ? Shirt : Skin, P(lower), P(hand), 0.09f, 0.09f);
        b.Box(hand, look.headwear == Headwear::Mask ? Shirt : Skin, P(hand) + Vector3(0.06f * s, 0, 0),
              {0.12f, 0.08f, 0.1f});
        B thigh = left ? B::LeftUpperLeg : B::RightUpperLeg, shin = left ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = left ? B::LeftFoot : B::RightFoot;
        b.Limb(thigh, Trousers, P(thigh), P(shin), 0.15f, 0.16f);
        b.Limb(shin, Trousers, P(shin), P(foot), 0.12f, 0.13f);
        // The foot bone is 0.08 up, so the box centre sits at 0.045. With half its height also
        // 0.045, the sole rests exactly at the root's level.
        b.Box(foot, Shoes, P(foot) + Vector3(0, -0.035f, 0.05f), {0.12f, 0.09f, 0.25f});
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Must be the same factor BuildHumanoid applies to the bone offsets, or the boxes would drift
    // off their joints. Normals need no change under a uniform scale.
    for (auto& v : b.vertices) v *= look.scale;
    mesh->SetVertices(std::move(b.vertices));
    mesh->SetNormals(std::move(b.normals));
    mesh->SetBoneWeights(std::move(b.weights));
    mesh->SetSubMeshCount(PaintCount);
    // Empty lists are set as well: a masked look has no Hair triangles, yet the slot has to stay
    // so that Eyes keeps its material.
    for (int i = 0; i < PaintCount; ++i) mesh->SetTriangles(b.triangles[static_cast<size_t>(i)], i, false);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Material> Paint(Color c, const std::string& name) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(c);
    return m;
}

}  // namespace

// The paths are built once, on the first call, and the returned reference stays valid because the
// strings are static. LeftFoot gives "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot". A bone without a
// table row, or a value out of range, gives an empty string.
const std::string& HumanBonePath(HumanBodyBones bone) {
    static const std::array<std::string, kHumanBoneCount> paths = [] {
        std::array<std::string, kHumanBoneCount> out;
        for (const auto& d : kBones) {
            std::string p = d.name;
            for (const BoneDef* up = d.parent == B::LastBone ? nullptr : Def(d.parent); up;
                 up = up->parent == B::LastBone ? nullptr : Def(up->parent))
                p = std::string(up->name) + "/" + p;
            out[static_cast<size_t>(d.bone)] = p;
        }
        return out;
    }();
    static const std::string none;
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? paths[static_cast<size_t>(i)] : none;
}

SceneObject* BuildHumanoid(SceneObject& root, const HumanoidLook& look) {
    // Indexed by enum value, not by table row, to match the indices stored in the vertex weights.
    std::array<Transform*, kHumanBoneCount> bones{};
    for (const auto& d : kBones) {
        Transform* parent = d.parent == B::LastBone ? &root.transform() : bones[static_cast<size_t>(d.parent)];
        auto* o = SceneObject::Create(d.name, parent);
        o->transform().SetLocalPosition(d.local * look.scale);
        bones[static_cast<size_t>(d.bone)] = &o->transform();
    }
    auto* body = SceneObject::Create("Body", &root.transform());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = BodyMesh(look, root.name + "_Body");
    std::vector<Matrix4x4> bindposes;
    Matrix4x4 bodyToWorld = body->transform().localToWorldMatrix();
    // Each slot is dereferenced, so the table needs a row for every bone below kHumanBoneCount.
    for (Transform* t : bones) {
        skin->bones.emplace_back(t);
        // Takes a vertex from the body's space into the bone's at rest. This has to be computed
        // before anything poses the skeleton, or that pose would count as the rest pose.
        bindposes.push_back(t->worldToLocalMatrix() * bodyToWorld);
    }
    skin->sharedMesh->SetBindposes(std::move(bindposes));
    skin->rootBone = bones[0];
    skin->updateWhenOffscreen = true;
    skin->SetSharedMaterials({Paint(look.skin, "Skin"), Paint(look.shirt, "Shirt"), Paint(look.trousers, "Trousers"),
                              Paint(look.shoes, "Shoes"), Paint(look.hair, "Hair"), Paint(look.eyes, "Eyes")});

    // An animator the caller has already added is kept, along with its controller; only its bones
    // are mapped here.
    auto* animator = root.GetComponent<Animator>();
    if (!animator) animator = root.AddComponent<Animator>();
    for (const auto& d : kBones) animator->SetHumanBone(d.bone, bones[static_cast<size_t>(d.bone)]);
    return body;
}

}  // namespace content
