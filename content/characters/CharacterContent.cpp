/*
 * Turns a table of looks into ready character templates. Each row gets an animator, then a
 * skeleton and mesh, then a config that points at those parts, and last a ragdoll measured from
 * the finished skeleton. The animator comes first because BuildHumanoid reuses it and maps the
 * bones on it; the hips lookup and the ragdoll both read that mapping.
 */
#include "content/characters/CharacterContent.hpp"

#include "content/characters/CharacterAnimations.hpp"
#include "content/characters/HumanoidModel.hpp"
#include "content/characters/RagdollContent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Templates.hpp"
#include "game/character/IKDriverAnimateProxy.hpp"
#include "game/character/TPSConfig.hpp"

namespace content {
namespace {
using eng::Color;

struct CharacterDef {
    const char* name;
    HumanoidLook look;
};

// A row's position becomes its TPSConfig index, so inserting or reordering rows renumbers the
// characters. The colours run skin, shirt, trousers, shoes, hair, eyes; a row that stops before
// the last value keeps scale 1.
const CharacterDef kCharacters[] = {
    {"TPS_Spider",
     {Color(0.85f, 0.1f, 0.12f, 1), Color(0.85f, 0.1f, 0.12f, 1), Color(0.12f, 0.22f, 0.75f, 1),
      Color(0.85f, 0.1f, 0.12f, 1), Color(0.85f, 0.1f, 0.12f, 1), Color(0.95f, 0.95f, 0.97f, 1), Headwear::Mask, true}},
    {"TPS_Chimp",
     {Color(0.82f, 0.64f, 0.48f, 1), Color(0.36f, 0.22f, 0.12f, 1), Color(0.36f, 0.22f, 0.12f, 1),
      Color(0.25f, 0.15f, 0.08f, 1), Color(0.95f, 0.75f, 0.1f, 1), Color(0.08f, 0.06f, 0.05f, 1), Headwear::Cap, false,
      0.92f}},
    {"TPS_Spider_Black",
     {Color(0.1f, 0.1f, 0.12f, 1), Color(0.1f, 0.1f, 0.12f, 1), Color(0.22f, 0.22f, 0.26f, 1),
      Color(0.1f, 0.1f, 0.12f, 1), Color(0.1f, 0.1f, 0.12f, 1), Color(0.95f, 0.95f, 0.97f, 1), Headwear::Mask, true}},
    {"TPS_Ranger",
     {Color(0.93f, 0.76f, 0.62f, 1), Color(0.25f, 0.45f, 0.2f, 1), Color(0.72f, 0.62f, 0.42f, 1),
      Color(0.3f, 0.2f, 0.12f, 1), Color(0.45f, 0.3f, 0.15f, 1), Color(0.08f, 0.08f, 0.1f, 1), Headwear::WideHat,
      false, 1.04f}},
};

void BuildCharacter(int index, const CharacterDef& def) {
    eng::SceneObject* root = eng::Templates::Find(def.name);
    if (!root) root = eng::Templates::Create(def.name);
    auto* animator = root->AddComponent<eng::Animator>();
    animator->controller = CharacterAnimatorController();
    eng::SceneObject* body = BuildHumanoid(*root, def.look);
    root->AddComponent<IKDriverAnimateProxy>();

    auto* lookTarget = eng::SceneObject::Create("CameraLookTarget", &root->transform());
    // The look target follows the body's size: 1.45 at scale 1, about 1.33 at scale 0.92.
    lookTarget->transform().SetLocalPosition({0, 1.45f * def.look.scale, 0});

    auto* config = root->AddComponent<TPSConfig>();
    config->index = index;
    config->animator = animator;
    config->skinnedMeshRenderers.emplace_back(body->GetComponent<eng::SkinnedMeshRenderer>());
    config->cameraLookTarget = &lookTarget->transform();
    config->boneTransform = animator->GetBoneTransform(eng::HumanBodyBones::Hips);
    // Scaled like the mesh, so a 1.04 character gets 1.872.
    config->collisionHeight = 1.8f * def.look.scale;
    config->ragdollPrefab = BuildRagdollTemplate(std::string(def.name) + "_Ragdoll", *root);
}

}  // namespace

void InstallCharacters() {
    int index = 0;
    for (const auto& def : kCharacters) BuildCharacter(index++, def);
}

}  // namespace content
