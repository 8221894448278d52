// Cost of one frame of the four characters: animator evaluation, CPU skinning of the drawn mesh,
// and the five IK constraints on each.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/Content.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/character/IKDriver.hpp"
#include "game/character/TPSConfig.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

// Borrowed pointers into the scene objects that FourCharacters creates; nothing here owns them, so
// the test runtime has to be set up first and stay alive while they are used.
struct Character {
    Animator* animator;
    IKDriver* driver;
    SkinnedMeshRenderer* skin;
};

// Builds the shared load for the benchmarks below, outside their timed loops. The templates are
// looked up by name and dereferenced directly, so content::Install must have registered all four
// first.
std::vector<Character> FourCharacters() {
    content::Install();
    std::vector<Character> out;
    const char* names[] = {"TPS_Spider", "TPS_Chimp", "TPS_Spider_Black", "TPS_Ranger"};
    for (int i = 0; i < 4; ++i) {
        // The characters stand in a row at x = 0, 2, 4 and 6.
        SceneObject* c = Instantiate(*Templates::Find(names[i]), Vector3(2.f * i, 0, 0), Quat::identity);
        auto* config = c->GetComponent<TPSConfig>();
        Animator* a = config->animator.Get();
        // Speeds are 1.5, 2.5, 3.5 and 4.5, so each animator gets a different input.
        a->SetFloat("Speed", 1.5f + i);  // blends of idle, walk and run
        auto* d = SceneObject::Create("IK_Driver", &c->transform())->AddComponent<IKDriver>();
        d->ikProxy = c->GetComponent<IKDriverAnimateProxy>();
        d->Initialize(*a);
        // Makes a target as a child of the character. The position is local, so the same offsets
        // fit each character wherever it stands in the row.
        auto target = [&](const char* n, Vector3 at) {
            auto* t = &SceneObject::Create(n, &c->transform())->transform();
            t->SetLocalPosition(at);
            return Ref<Transform>(t);
        };
        d->hipConstraint->target = target("hip", {0.1f, 0.9f, 0.1f});
        d->spineCloseDoorConstraint->target = target("spine", {0, 1.1f, 0});
        d->leftArmConstraint->target = target("left", {-0.4f, 1.2f, 0.4f});
        d->leftArmConstraint->hint = target("leftHint", {-0.6f, 1.2f, -0.3f});
        d->rightArmConstraint->target = target("right", {0.4f, 1.2f, 0.4f});
        d->rightArmConstraint->hint = target("rightHint", {0.6f, 1.2f, -0.3f});
        d->leftArmCloseDoorConstraint->target = target("door", {-0.5f, 1.3f, 0.2f});
        auto* proxy = d->ikProxy.Get();
        // All the weights lie between 0 and 1, so the hips, spine and arms are each given a
        // partial pull toward their targets.
        proxy->weightDriveHips = proxy->weightDriveLeftArm = proxy->weightDriveRightArm = 0.8f;
        proxy->weightDoorSpine = proxy->weightDoorLeftArm = 0.5f;
        // Only the first skinned renderer is kept, so the config must list at least one.
        out.push_back({a, d, config->skinnedMeshRenderers[0].Get()});
    }
    return out;
}

// Runs the three stages in one timed loop, each over all four characters before the next begins.
// The three benchmarks at the end of the file time the same stages alone, to show where the total
// goes.
void FourAnimatedCharactersWithIK(benchmark::State& state) {
    test::Runtime rt;
    auto chars = FourCharacters();
    Mesh posed;
    for (auto _ : state) {
        for (auto& c : chars) c.animator->Evaluate(1.f / 60);
        for (auto& c : chars) c.skin->BakeMesh(posed);
        for (auto& c : chars) c.driver->Apply();
        benchmark::DoNotOptimize(posed.vertices().data());
    }
}
BENCHMARK(FourAnimatedCharactersWithIK)->Unit(benchmark::kMicrosecond);

// What the window's frame spends on them: the animation phase, the drivers after it, and the
// skinned meshes posed for drawing (the recording backend culls and draws them).
void OneFrameOfFourCharacters(benchmark::State& state) {
    test::Runtime rt;
    auto chars = FourCharacters();
    auto* cam = SceneObject::Create("Camera");
    // Midway along the row, whose x runs from 0 to 6, and 6 units away on z.
    cam->transform().SetPosition({3, 1.5f, -6});
    cam->AddComponent<Camera>();
    // One untimed step first, so that first-frame work stays out of the figure.
    rt.Step(0.001);
    for (auto _ : state) rt.Step(0.001);  // below the fixed step: no physics
}
BENCHMARK(OneFrameOfFourCharacters)->Unit(benchmark::kMicrosecond);

// The animation stage alone, moved on by 1/60 s per pass.
void FourAnimatorsOnly(benchmark::State& state) {
    test::Runtime rt;
    auto chars = FourCharacters();
    for (auto _ : state)
        for (auto& c : chars) c.animator->Evaluate(1.f / 60);
}
BENCHMARK(FourAnimatorsOnly)->Unit(benchmark::kMicrosecond);

// Skinning alone. No animator is evaluated between passes, so the same pose is baked again and
// again into one reused mesh.
void FourSkinnedMeshes(benchmark::State& state) {
    test::Runtime rt;
    auto chars = FourCharacters();
    Mesh posed;
    for (auto _ : state)
        for (auto& c : chars) c.skin->BakeMesh(posed);
}
BENCHMARK(FourSkinnedMeshes)->Unit(benchmark::kMicrosecond);

// The IK stage alone. With no animator evaluated in between, each Apply starts from the bones as
// the previous pass left them.
void FourIKDrivers(benchmark::State& state) {
    test::Runtime rt;
    auto chars = FourCharacters();
    for (auto _ : state)
        for (auto& c : chars) c.driver->Apply();
}
BENCHMARK(FourIKDrivers)->Unit(benchmark::kMicrosecond);

}  // namespace
