/*
 * Drives an Animator with small hand-made controllers and steps the runtime by chosen times. Most
 * clips hold one bone at a fixed local x, so that x shows which state plays and with what weight;
 * other results are read from state info, received events, an animated field and the log. Tests
 * that play clips fill the shared controller first, attach the animator with Make, and then step.
 * The last two copy a character and a template and check that bones and settings come along.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A clip that holds the bone "Bone" at local x = value.
std::shared_ptr<AnimationClip> Hold(const std::string& name, float x, float length = 1, bool loop = true) {
    // A single key holds its value for the whole clip, so time inside a state does not move the
    // bone and a blend can be read from x: 0 and 4 at equal weights give 2.
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->SetPositionKeys("Bone", {{0, {x, 0, 0}}});
    return clip;
}

// Records each call as text such as Step(1), so that order and parameter are compared together. It
// returns false for Unheard, which makes that event count as not received although a target is
// present.
struct EventLog : Behaviour, AnimationEventTarget {
    std::vector<std::string> calls;
    bool InvokeAnimationEvent(std::string_view function, const AnimationEvent& e) override {
        if (function == "Unheard") return false;
        calls.push_back(std::string(function) + "(" + std::to_string(e.intParameter) + ")");
        return true;
    }
};

// Hands out a pointer to its own field, through which the animator writes the curve's value. Other
// names get null. The starting 0.25 differs from the values the ramp is checked at, so falling
// back to it can be recognised.
struct Weights : Behaviour, AnimatedFields {
    float weight = 0.25f;
    float* AnimatedField(std::string_view name) override { return name == "weight" ? &weight : nullptr; }
};

// Records the bone's x in Update and LateUpdate, to see when the animator poses it.
struct Watcher : Behaviour {
    // Must be set before the first step, since Update and LateUpdate use it without a check.
    Transform* bone = nullptr;
    // The tests expect 0 and 3 here, so a value still at -1 means the callback did not run.
    float inUpdate = -1, inLate = -1;
    void Update() override { inUpdate = bone->localPosition().x; }
    void LateUpdate() override { inLate = bone->localPosition().x; }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The runtime is a member and is therefore constructed before this body creates scene objects.
    AnimatorTest() {
        root = SceneObject::Create("Character");
        boneT = &SceneObject::Create("Bone", &root->transform())->transform();
        c = std::make_shared<AnimatorController>();
        c->name = "Test";
    }
    // Until this has been called animator is null, so In and direct calls on it must come after.
    Animator* Make() {
        animator = root->AddComponent<Animator>();
        animator->controller = c;
        return animator;
    }
    float X() const { return boneT->localPosition().x; }
    bool In(const char* state) const { return animator->GetCurrentAnimatorStateInfo().IsName(state); }

    test::Runtime rt;
    SceneObject* root = nullptr;
    Transform* boneT = nullptr;
    std::shared_ptr<AnimatorController> c;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    c->AddParameter("Jump", AnimatorControllerParameterType::Trigger);
    c->AddState("Idle", Hold("idle", 0));
    c->AddState("Jump", Hold("jump", 1, 0.5f, false));
    // A duration of 0 completes the switch within one step, so the state and x can be checked
    // right after it with no cross-fade in between.
    c->AddTransition("Idle", "Jump").When(AnimatorConditionMode::If, "Jump").Duration(0);
    // Exit time 1 means one full clip length, here 0.5 s, which the six steps of 0.1 s below
    // cover.
    c->AddTransition("Jump", "Idle").ExitTime(1).Duration(0);
    Make();
    rt.Step(0.1);
    EXPECT_TRUE(In("Idle"));
    animator->SetTrigger("Jump");
    rt.Step(0.1);
    EXPECT_TRUE(In("Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_FLOAT_EQ(X(), 1);
    rt.Steps(6, 0.1);  // the jump clip ends and returns to idle; the spent trigger does not fire again
    EXPECT_TRUE(In("Idle"));
    rt.Steps(5, 0.1);
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(AnimatorTest, BoolHoldsItsStateUntilCleared) {
    c->AddParameter("Fall", AnimatorControllerParameterType::Bool);
    c->AddState("Move", Hold("move", 0));
    c->AddState("Fall", Hold("fall", 2));
    // The condition stays true while Fall itself is playing, so this transition could restart the
    // state on each frame; the test makes sure that it does not.
    c->AddAnyStateTransition("Fall").When(AnimatorConditionMode::If, "Fall").Duration(0);
    c->AddTransition("Fall", "Move").When(AnimatorConditionMode::IfNot, "Fall").Duration(0);
    Make();
    animator->SetBool("Fall", true);
    rt.Step(0.1);
    EXPECT_TRUE(In("Fall"));
    rt.Steps(20, 0.1);
    EXPECT_TRUE(In("Fall"));
    EXPECT_TRUE(animator->GetBool("Fall"));
    // About 2 s on a 1 s looping clip give a normalized time near 2, since loops add up. A restart
    // would bring it back toward 0.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.9f);  // never re-entered
    animator->SetBool("Fall", false);
    rt.Step(0.1);
    EXPECT_TRUE(In("Move"));
}

TEST_F(AnimatorTest, CrossFadeWeightsBothStatesAndEndsOnTime) {
    c->AddParameter("Go", AnimatorControllerParameterType::Trigger);
    c->AddState("A", Hold("a", 0));
    c->AddState("B", Hold("b", 4));
    c->AddTransition("A", "B").When(AnimatorConditionMode::If, "Go").Duration(0.5f);
    Make();
    // Steps of 0.125 are exact in binary and a quarter of the 0.5 s fade, so x goes through 0, 1,
    // 2, 3 and 4 without rounding drift.
    rt.Step(0.125);
    animator->SetTrigger("Go");
    rt.Step(0.125);  // the cross-fade starts
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(X(), 0, 1e-4);
    rt.Step(0.125);
    EXPECT_NEAR(X(), 1, 1e-4);  // a quarter of B
    rt.Step(0.125);
    EXPECT_NEAR(X(), 2, 1e-4);
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo().normalizedTime, 0.5f, 1e-4);
    // During the fade A remains the current state and B is only the next one; B becomes current
    // when the fade ends.
    EXPECT_TRUE(In("A"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("B"));
    rt.Step(0.125);
    EXPECT_TRUE(animator->IsInTransition());
    rt.Step(0.125);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(In("B"));
    EXPECT_NEAR(X(), 4, 1e-4);
}

TEST_F(AnimatorTest, SpeedBlendsIdleWalkAndRun) {
    c->AddParameter("Speed", AnimatorControllerParameterType::Float);
    // The clips are listed out of threshold order on purpose for the check: the blend has to find
    // the right neighbours for a speed whatever the order given.
    c->AddBlendState("Move", "Speed", {{Hold("run", 30), 5.335f}, {Hold("idle", 0), 0}, {Hold("walk", 10), 3}});
    Make();
    struct Case {
        float speed, x;
    };
    // 1.5 lies halfway between 0 and 3 and gives x = 5; 4.1675 lies halfway between 3 and 5.335
    // and gives 20. Speeds of -1 and 9 fall outside the thresholds and take the end clips
    // unblended.
    for (Case cs : {Case{0, 0}, Case{-1, 0}, Case{1.5f, 5}, Case{3, 10}, Case{4.1675f, 20}, Case{5.335f, 30}, Case{9, 30}}) {
        animator->SetFloat("Speed", cs.speed);
        rt.Step(0.02);
        EXPECT_NEAR(X(), cs.x, 1e-3) << "Speed " << cs.speed;
    }
}

TEST_F(AnimatorTest, EventsFireOnceEachEvenWhenAFrameSkipsThem) {
    auto enter = std::make_shared<AnimationClip>("enter", 2, false);
    enter->SetPositionKeys("Bone", {{0, {0, 0, 0}}});
    enter->AddEvent({0.45f, "AnimationEvent_OpenDoor", 0});
    enter->AddEvent({0.55f, "AnimationEvent_OpenDoor", 1});
    enter->AddEvent({1.1f, "AnimationEvent_CloseDoor", 0});
    // This event sits exactly at the end of a clip that does not loop, where a range check that
    // leaves out its end would miss it.
    enter->AddEvent({2.0f, "AnimationEvent_OnEnterCarDone", 0});
    auto loop = std::make_shared<AnimationClip>("loop", 1, true);
    loop->AddEvent({0.0f, "Step", 0});
    loop->AddEvent({0.5f, "Step", 1});
    c->AddState("Enter", enter);
    c->AddState("Loop", loop);
    Make();
    auto* log = root->AddComponent<EventLog>();
    rt.Step(0.3);
    EXPECT_TRUE(log->calls.empty());
    rt.Step(0.3);  // 0.3 -> 0.6 jumps over both door events
    EXPECT_EQ(log->calls, (std::vector<std::string>{"AnimationEvent_OpenDoor(0)", "AnimationEvent_OpenDoor(1)"}));
    log->calls.clear();
    // Two steps go from 0.6 to 0.9 and on to 1.2, so only the event at 1.1 is passed.
    rt.Step(0.3);
    rt.Step(0.3);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"AnimationEvent_CloseDoor(0)"}));
    log->calls.clear();
    rt.Steps(10, 0.3);  // past the end: the last event once, nothing after
    EXPECT_EQ(log->calls, (std::vector<std::string>{"AnimationEvent_OnEnterCarDone(0)"}));

    log->calls.clear();
    animator->Play("Loop");
    rt.Step(0.2);  // the event at 0 fires on entry
    rt.Step(0.3);  // 0.2 -> 0.5
    rt.Step(0.3);
    rt.Step(0.3);  // 0.8 -> 1.1 wraps over the start
    // Step(0) comes on entry, Step(1) at 0.5, and Step(0) again when time wraps at 1.0. The step
    // from 0.5 to 0.8 must not repeat the event it starts from.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Step(0)", "Step(1)", "Step(0)"}));
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    auto clip = std::make_shared<AnimationClip>("c", 1, true);
    clip->AddEvent({0.5f, "Unheard", 0});
    c->AddState("S", clip);
    Make();
    root->AddComponent<EventLog>();
    // Three seconds play the 1 s clip about three times, so the event comes up repeatedly while a
    // single warning is expected.
    rt.Steps(30, 0.1);
    size_t warnings = 0;
    for (auto& l : rt.logs().Lines())
        if (l.text.find("\"Unheard\" has no receiver") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(AnimatorTest, FloatFieldCurveDrivesAComponentAndFallsBackToItsRestValue) {
    auto ramp = std::make_shared<AnimationClip>("ramp", 1, false);
    ramp->SetFloatKeysLinear("", "weight", {{0, 0}, {1, 1}});
    c->AddState("Idle", Hold("idle", 0));
    c->AddState("Ramp", ramp);
    auto* w = root->AddComponent<Weights>();
    Make();
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(w->weight, 0.25f);  // not animated by Idle: the rest value
    animator->Play("Ramp");
    // A step of zero time still applies the new state, which shows the ramp's value at its very
    // start.
    rt.Step(0.0);
    EXPECT_NEAR(w->weight, 0, 1e-5);
    rt.Step(0.25);
    rt.Step(0.25);
    // The ramp rises linearly from 0 to 1 in one second, so the weight equals the seconds played:
    // two steps of 0.25 give 0.5.
    EXPECT_NEAR(w->weight, 0.5f, 1e-5);
    rt.Step(0.25);
    EXPECT_NEAR(w->weight, 0.75f, 1e-5);
}

TEST_F(AnimatorTest, UnknownStateLogsAndChangesNothing) {
    c->AddState("Move", Hold("move", 3));
    Make();
    rt.Step(0.1);
    animator->Play("Moonwalk");
    rt.Step(0.1);
    EXPECT_TRUE(In("Move"));
    EXPECT_FLOAT_EQ(X(), 3);
    // The failed Play must leave a log line as well as the old state, so a misspelt name can be
    // found.
    EXPECT_TRUE(rt.logs().Contains("no state \"Moonwalk\""));
}

TEST_F(AnimatorTest, PosesAfterUpdateBeforeLateUpdateAndFreezesWhenDisabled) {
    c->AddState("Move", Hold("move", 3));
    Make();
    auto* watch = root->AddComponent<Watcher>();
    watch->bone = boneT;
    rt.Step(0.1);
    // Update runs before the pose is applied and sees the bone's original 0; LateUpdate in the
    // same frame already sees the clip's 3.
    EXPECT_FLOAT_EQ(watch->inUpdate, 0);
    EXPECT_FLOAT_EQ(watch->inLate, 3);
    animator->SetEnabled(false);
    // An animator still at work would put the bone back to 3, so keeping 7 proves that disabling
    // it stops the writing.
    boneT->SetLocalPosition({7, 0, 0});
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(X(), 7);
}

TEST_F(AnimatorTest, HumanBonesFollowACopy) {
    Make();
    animator->SetHumanBone(HumanBodyBones::Hips, boneT);
    root->SetActive(false);
    SceneObject* copy = Instantiate(*root);
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // The original's reference must turn into the copy's own child, or animating the copy would
    // move the original's bone.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), copy->transform().Find("Bone"));
    // A bone that was never set gives null, while the one mapped bone is enough for isHuman to be
    // true.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), nullptr);
    EXPECT_TRUE(a->isHuman());
}

TEST_F(AnimatorTest, TemplateCopyKeepsEverySetting) {
    auto* tpl = Templates::Create("Rider");
    auto* hips = &SceneObject::Create("Hips", &tpl->transform())->transform();
    auto* a = tpl->AddComponent<Animator>();
    AnimatorSettings& s = *a;
    s.controller = c;
    s.speed = 1.5f;
    s.updateMode = AnimatorUpdateMode::UnscaledTime;
    a->SetHumanBone(HumanBodyBones::Hips, hips);
    a->SetHumanBone(HumanBodyBones::Head, boneT);  // outside the template
    // Guards the comparison at the end: with settings equal to the defaults, a copy that lost them
    // all would pass unnoticed.
    ASSERT_FALSE(s == AnimatorSettings{});

    SceneObject* copy = Instantiate(*tpl);
    auto* b = copy->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->controller, c);
    EXPECT_FLOAT_EQ(b->speed, 1.5f);
    EXPECT_EQ(b->updateMode, AnimatorUpdateMode::UnscaledTime);
    // A bone inside the copied hierarchy is the copy's own; one outside stays shared.
    EXPECT_EQ(b->GetBoneTransform(HumanBodyBones::Hips), copy->transform().Find("Hips"));
    EXPECT_NE(b->GetBoneTransform(HumanBodyBones::Hips), hips);
    EXPECT_EQ(b->GetBoneTransform(HumanBodyBones::Head), boneT);
    // With the copy's own bone put back, the whole settings match.
    b->SetHumanBone(HumanBodyBones::Hips, hips);
    EXPECT_TRUE(b->settings() == s);
}

}  // namespace
