/*
 * Checks particle systems and culling groups by stepping the runtime and looking at their state
 * afterwards. The particle tests follow emission, pausing, stopping, the passing of commands to
 * child systems, one-shot bursts and copies. The culling group tests place bounding spheres around
 * a camera and collect the events raised when a sphere's visibility or distance band changes. Both
 * kinds of object change as frames pass, so the checks depend on how many steps came before.
 */
#include <gtest/gtest.h>

#include "engine/render/CullingGroup.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "tests/engine/render/RenderTestScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
ParticleSystem* MakeSystem(const std::string& name, Vector3 position = {0, 0, 0}) {
    auto* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    auto* ps = o->AddComponent<ParticleSystem>();
    // A fixed seed makes runs repeatable. The lifetime of 10 seconds outlasts the few seconds
    // these tests run, so particle counts do not drop through ageing, and the rate gives one
    // particle per step of 0.1.
    ps->randomSeed = 7;
    ps->main.startLifetime = 10.f;
    ps->emission.rateOverTime = 10.f;
    return ps;
}
}  // namespace

TEST(Particles, PlayPauseStopClearAndEmit) {
    test::Runtime rt;
    auto* ps = MakeSystem("ps");
    EXPECT_TRUE(ps->isPlaying());  // play on awake
    EXPECT_NE(ps->GetComponent<ParticleSystemRenderer>(), nullptr);
    rt.Steps(10, 0.1);  // one second at 10 a second
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    Vector3 held = ps->particles()[0].position;
    // Were the system still running, this second would add ten particles and move the first one.
    rt.Steps(10, 0.1);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_EQ(ps->particles()[0].position, held);
    ps->Play();
    rt.Steps(5, 0.1);
    EXPECT_EQ(ps->particleCount(), 15);  // resumed where it was
    // Turning emission off does not stop the system: it goes on playing without adding particles,
    // and those alive remain.
    ps->emission.enabled = false;
    rt.Steps(5, 0.1);
    EXPECT_EQ(ps->particleCount(), 15);
    // Emit adds its particles at once, without a step and even with emission turned off.
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 18);
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 18);  // stop lets the particles live out
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, ChildrenFollowAndOneShotsEnd) {
    test::Runtime rt;
    auto* parent = MakeSystem("parent");
    auto* child = SceneObject::Create("child", &parent->transform())->AddComponent<ParticleSystem>();
    // Pause and Stop pass on to child systems by default, while Play(false) further down acts on
    // the parent alone.
    parent->Pause();
    EXPECT_TRUE(child->isPaused());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isStopped());
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());

    auto* burst = MakeSystem("burst");
    // The system began playing when it was added, so it is stopped first and the one-shot settings
    // are in place before Play starts it anew.
    burst->Stop();
    burst->main.loop = false;
    burst->main.duration = 0.5f;
    burst->main.startLifetime = 0.3f;
    burst->Play();
    rt.Steps(5, 0.1);
    // Five steps of 0.1 use up the duration of 0.5, and without looping the emission ends there.
    EXPECT_FALSE(burst->isEmitting());
    // Particles born just before the end live another 0.3 seconds, so the system counts as stopped
    // at about 0.8, once the last is gone.
    rt.StepUntil([&] { return burst->isStopped(); }, 2, 0.1);
    EXPECT_TRUE(burst->isStopped());
    EXPECT_EQ(burst->particleCount(), 0);
}

TEST(Particles, CopiesStartAfreshAndAreDrawnAsParticles) {
    test::Runtime rt;
    test::MakeCamera("cam", {0, 0, -10});
    auto* ps = MakeSystem("ps");
    ps->main.startSpeed = 0.f;
    ps->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    // The source has to hold particles before the copy is made, or finding none in the copy would
    // prove nothing.
    rt.Steps(3, 0.1);
    ps->main.maxParticles = 2;
    auto* copy = Instantiate(*ps);
    EXPECT_EQ(copy->particleCount(), 0);
    EXPECT_EQ(copy->main.maxParticles, 2);
    // Adding a particle system brings its renderer along, so a copy that also copied the renderer
    // separately would end up with two.
    EXPECT_EQ(copy->sceneObject().GetComponents<ParticleSystemRenderer>().size(), 1u);
    rt.Step(0.1);
    EXPECT_TRUE(RenderSystem::Current().recording().Drew("cam", "ps"));
}

TEST(CullingGroups, ReportSpheresEnteringAndLeavingTheView) {
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam", {0, 0, -10});
    std::vector<CullingGroupEvent> events;
    auto group = std::make_unique<CullingGroup>();
    group->targetCamera = cam;
    group->onStateChanged = [&](const CullingGroupEvent& e) { events.push_back(e); };
    // Seen from z -10 looking along +z, the first sphere is 10 ahead and the second 20 behind.
    group->SetBoundingSpheres({{{0, 0, 0}, 1}, {{0, 0, -30}, 1}});
    // These limits split distance into bands: 0 up to 5, 1 up to 50, and 2 beyond. Both spheres
    // fall in band 1, so the first test reports both, the hidden one for its band alone.
    group->SetBoundingDistances({5, 50});
    EXPECT_FALSE(group->IsVisible(0));  // nothing known before the first test
    rt.Step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].hasBecomeVisible());
    EXPECT_EQ(events[0].currentDistance, 1);
    EXPECT_EQ(events[1].index, 1);  // behind: only its distance band changed
    EXPECT_FALSE(events[1].isVisible);
    EXPECT_TRUE(group->IsVisible(0));
    events.clear();
    rt.Step();
    // Events report changes, so a second frame with nothing moved is silent.
    EXPECT_TRUE(events.empty());
    cam->transform().Rotate({0, 180, 0});  // now facing the second sphere
    rt.Step();
    // Turning on the spot leaves the distances as they were, so these two events come from
    // visibility alone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].hasBecomeInvisible());
    EXPECT_TRUE(events[1].hasBecomeVisible());
    events.clear();
    group->enabled = false;
    // This turn would swap the two spheres' visibility again, so silence shows that a disabled
    // group is not tested.
    cam->transform().Rotate({0, 180, 0});
    rt.Step();
    EXPECT_TRUE(events.empty());
    group->Dispose();
    // Enabling the group again after Dispose must not bring it back.
    group->enabled = true;
    rt.Step();
    EXPECT_TRUE(events.empty());
}

// A group that outlives its runtime is tested by no later one, and ending it touches nothing freed.
TEST(CullingGroups, OutliveTheirRuntimeSafely) {
    int oldEvents = 0, newEvents = 0;
    // Declared outside the inner block so that the group is still alive when the runtime it was
    // made under ends.
    std::unique_ptr<CullingGroup> old;
    {
        test::Runtime rt;
        old = std::make_unique<CullingGroup>();
        old->onStateChanged = [&](const CullingGroupEvent&) { ++oldEvents; };
        old->SetBoundingSpheres({{{0, 0, 0}, 1}});
    }
    test::Runtime rt;
    auto* cam = test::MakeCamera("cam", {0, 0, -10});
    // The old group now has a camera, a callback and a sphere in view, so the one thing that keeps
    // it silent is that it was made under the earlier runtime.
    old->targetCamera = cam;
    CullingGroup fresh;
    fresh.targetCamera = cam;
    fresh.onStateChanged = [&](const CullingGroupEvent&) { ++newEvents; };
    fresh.SetBoundingSpheres({{{0, 0, 0}, 1}});
    rt.Step();
    EXPECT_EQ(oldEvents, 0);
    EXPECT_FALSE(old->IsVisible(0));
    // The sphere goes from unknown to visible in the first frame, which gives exactly one event.
    EXPECT_EQ(newEvents, 1);
    // Destroying the old group while the new runtime is running must not disturb the fresh one,
    // which the next step tests again.
    old.reset();
    rt.Step();
    EXPECT_TRUE(fresh.IsVisible(0));
}
