/*
 * Runs tweens and sequences in a test runtime and checks values, callbacks and handle states after
 * a counted number of frames. A default step lasts 0.02 s, so 25 steps are half a second and 50
 * complete a one-second tween. The shared fixture supplies a runtime, one object and a linear x
 * tween, which keeps expected positions proportional to the frames run. Later tests combine tweens
 * into sequences, whose parts follow the sequence's timeline and share its lifetime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InOutCubic, 0.5f, 0.5f},    {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InExpo, 0.5f, 0.03125f},   {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},      {Ease::OutCirc, 0.4f, 0.8f},       {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5) << int(c.ease) << " at " << c.t;
    // Walks the enum by number, so it relies on the values being contiguous and on InOutBounce
    // coming last; an ease added after it would not be reached.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // The tolerance is tight enough to need exact ends: the plain exponential formula gives
        // 2^-10, about 0.001, at 0 and would fail.
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    }
}

TEST(Ease, CurveRunsFromZeroToItsLastKey) {
    // The eased time is stretched over the curve's own length: 0.5 of a curve ending at 2 reads it
    // at time 1, where its value is 0.5.
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 1);
    EXPECT_NEAR(EaseValue(curve, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(EaseValue(AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(EaseValue(AnimationCurve(), 0.3f), 0.3f, 1e-6) << "an empty curve is linear";
}

class TweenTest : public ::testing::Test {
protected:
    // Declared first because members are built in order and the object below needs a running
    // runtime.
    test::Runtime rt;
    SceneObject* obj = SceneObject::Create("Thing");
    // Refers into obj, so neither it nor x() may be used once a test has destroyed the object.
    Transform& t = obj->transform();
    float x() const { return t.localPosition().x; }
    // Sets the ease explicitly, since the default one is not linear.
    Tween MoveX(float to, float duration) { return Tween::LocalMoveX(t, to, duration).SetEase(Ease::Linear); }
};

TEST_F(TweenTest, RunsOverItsDurationAndCompletesOnce) {
    int completes = 0, kills = 0, updates = 0;
    Tween tw = MoveX(10, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] { ++updates; });
    EXPECT_EQ(tw.Duration(), 1);
    rt.Steps(25);
    EXPECT_NEAR(x(), 5, 1e-3);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsPlaying());
    rt.Steps(25);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    // Further frames after the end must not fire the callbacks again.
    rt.Steps(5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1) << "the kill callback runs when it dies at its end too";
    // One update for each of the 50 frames in a second, the finishing frame included.
    EXPECT_EQ(updates, 50);
}

TEST_F(TweenTest, OneAxisTweensKeepTheOtherAxes) {
    auto* child = SceneObject::Create("Child", &t);
    Transform& c = child->transform();
    // The parent's shift of 100 separates world from local space: the child starts at world x 101,
    // and moving it to world 150 puts it at local 50.
    t.SetLocalPosition({100, 0, 0});
    c.SetLocalPosition({1, 2, 3});
    auto* rect = child->AddComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<Tween()> make;
        std::function<Vector3()> read;
        Vector3 expect;
    };
    // The cases build on one another: each starts where the last one ended, so the expected
    // vectors carry earlier results along. The order cannot be changed without changing the
    // numbers.
    Case cases[] = {
        {"MoveX", [&] { return Tween::MoveX(c, 150, 0.1f); }, [&] { return c.position(); }, {150, 2, 3}},
        {"MoveY", [&] { return Tween::MoveY(c, 7, 0.1f); }, [&] { return c.position(); }, {150, 7, 3}},
        {"LocalMoveX", [&] { return Tween::LocalMoveX(c, -5, 0.1f); }, [&] { return c.localPosition(); }, {-5, 7, 3}},
        {"AnchorPosY", [&] { return Tween::AnchorPosY(*rect, 9, 0.1f); },
         [&] { auto p = rect->anchoredPosition(); return Vector3(p.x, p.y, c.localPosition().z); }, {-5, 9, 3}},
        {"AnchorPosX", [&] { return Tween::AnchorPosX(*rect, 4, 0.1f); },
         [&] { auto p = rect->anchoredPosition(); return Vector3(p.x, p.y, c.localPosition().z); }, {4, 9, 3}},
    };
    for (auto& k : cases) {
        // The returned handle is dropped at once; the tween must run on without it.
        k.make();
        // Six frames are 0.12 s, enough to finish a tween of 0.1 s.
        rt.Steps(6);
        Vector3 v = k.read();
        EXPECT_NEAR(v.x, k.expect.x, 1e-3) << k.what;
        EXPECT_NEAR(v.y, k.expect.y, 1e-3) << k.what;
        EXPECT_NEAR(v.z, k.expect.z, 1e-3) << k.what;
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tween::LocalMoveX(t, 10, 1);
    rt.Steps(25);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, hence 7.5 of 10.
    EXPECT_NEAR(x(), 7.5f, 1e-3);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    MoveX(10, 1).SetDelay(0.5f);
    rt.Steps(10);
    // Moves the object 0.2 s into the delay; a start value read at creation would still be 0.
    t.SetLocalPosition({4, 0, 0});
    rt.Steps(15);
    EXPECT_FLOAT_EQ(x(), 4) << "still in its delay";
    rt.Steps(25);
    // 4 + (10 - 4) * 0.5 = 7, where a start from 0 would give 5.
    EXPECT_NEAR(x(), 7, 1e-3) << "halfway from 4, where it stood when it started";
}

struct MakesATweenInUpdate : Behaviour {
    bool made = false;
    void Update() override {
        // Without the flag a new tween would be made in every frame and the position would never
        // settle into the expected steps.
        if (made) return;
        made = true;
        Tween::LocalMoveX(transform(), 1, 0.1f).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenMadeDuringUpdateMovesFromTheNextFrame) {
    obj->AddComponent<MakesATweenInUpdate>();
    rt.Step();
    EXPECT_FLOAT_EQ(x(), 0);
    rt.Step();
    // One frame of 0.02 s out of 0.1 s covers a fifth of the way, so the frame that created the
    // tween did not count.
    EXPECT_NEAR(x(), 0.2f, 1e-4);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        LoopType type;
        int loops;
        float at15, at25;  // x at 1.5 s and 2.5 s of a 0..10 tween of 1 s
    };
    // At 1.5 s every case is halfway through its second loop and reads 5, whichever way it runs.
    // At 2.5 s the two-loop cases have ended, Restart at 10 and Yoyo back at 0, while the others
    // are halfway through a third loop.
    for (Case c : {Case{LoopType::Restart, 2, 5, 10}, Case{LoopType::Yoyo, 2, 5, 0}, Case{LoopType::Yoyo, 3, 5, 5},
                   Case{LoopType::Restart, -1, 5, 5}}) {
        // The previous case leaves x at its own end, and the tween reads its start value from
        // there.
        t.SetLocalPosition({0, 0, 0});
        int steps = 0, completes = 0;
        Tween tw = MoveX(10, 1)
                       .SetLoops(c.loops, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        rt.Steps(75);
        EXPECT_NEAR(x(), c.at15, 1e-3) << c.loops;
        rt.Steps(50);
        EXPECT_NEAR(x(), c.at25, 1e-3) << c.loops;
        // By 2.5 s two loops have finished in all the cases; a third or endless loop is still
        // under way and not counted.
        EXPECT_EQ(steps, c.loops < 0 ? 2 : std::min(2, c.loops));
        EXPECT_EQ(tw.IsActive(), c.loops < 0 || c.loops > 2);
        // Ends the cases that are still running, without completing them. Their callbacks refer to
        // this round's counters, so they must not live past it.
        tw.Kill();
        EXPECT_EQ(completes, c.loops == 2 ? 1 : 0);
    }
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    std::vector<std::string> log;
    Tween a = MoveX(10, 1).OnComplete([&] { log.push_back("a complete"); }).OnKill([&] { log.push_back("a kill"); });
    rt.Steps(25);
    a.Kill();
    EXPECT_NEAR(x(), 5, 1e-3) << "stays where it was";
    EXPECT_FALSE(a.IsActive());

    Tween b = MoveX(20, 1).OnComplete([&] { log.push_back("b complete"); }).OnKill([&] { log.push_back("b kill"); });
    rt.Steps(10);
    // Completing while killing moves x to the end value and fires the complete callback before the
    // kill callback.
    b.Kill(true);
    EXPECT_FLOAT_EQ(x(), 20) << "jumps to the end";
    // The tween is already dead, so asking for completion now must neither move x to 10 nor add to
    // the log.
    a.Kill(true);
    rt.Steps(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill"}));

    Tween forever = MoveX(30, 1).SetLoops(-1, LoopType::Restart);
    rt.Steps(10);
    // An endless tween has no final loop, so the end of its current one serves as the end.
    forever.Kill(true);
    EXPECT_FLOAT_EQ(x(), 30) << "a tween for ever completes at the end of its loop";
}

TEST_F(TweenTest, KillByTargetIdAndAll) {
    SceneObject* other = SceneObject::Create("Other");
    Tween a = MoveX(1, 1);
    Tween b = Tween::Scale(t, 2, 1);
    Tween c = Tween::LocalMoveX(other->transform(), 1, 1).SetId("Wait_Nitro_Seq");
    Tween d = Tween::DelayedCall(5, [] {});
    EXPECT_TRUE(Tween::IsTweening(t));
    // The result counts the tweens killed: a and b act on t, while c acts on another transform and
    // d has no target.
    EXPECT_EQ(Tween::Kill(t), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_EQ(Tween::KillById("Wait_Nitro_Seq"), 1);
    EXPECT_FALSE(c.IsActive());
    EXPECT_TRUE(d.IsActive());
    // Tweens killed earlier are not counted again, which leaves the delayed call.
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_FALSE(d.IsActive());
}

TEST_F(TweenTest, DiesWithItsTarget) {
    int kills = 0, completes = 0;
    Tween tw = MoveX(10, 1).OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
    rt.Steps(5);
    // Losing the target ends the tween as a kill, not as a completion, though its second is far
    // from over.
    Destroy(obj);
    rt.Steps(5);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
}

// Stands in for a material by offering the same getters and setters by name. Names not yet set
// read as 0 or a default colour, which become the start values of the tweens below.
struct FakeMaterial {
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    float GetFloat(const std::string& n) const { auto it = floats.find(n); return it == floats.end() ? 0.f : it->second; }
    void SetFloat(const std::string& n, float v) { floats[n] = v; }
    Color GetColor(const std::string& n) const { auto it = colors.find(n); return it == colors.end() ? Color() : it->second; }
    void SetColor(const std::string& n, Color v) { colors[n] = v; }
};

TEST_F(TweenTest, MaterialValuesByNameDieWithTheMaterial) {
    auto mat = std::make_shared<FakeMaterial>();
    Tween f = Tween::MaterialFloat(mat, "_GrayScaleBlending", 1, 1).SetEase(Ease::Linear);
    Tween c = Tween::MaterialColor(mat, "_Color", Color(1, 0, 0, 1), 1).SetEase(Ease::Linear);
    rt.Steps(25);
    // The name was never set, so the tween starts at 0 and is halfway to 1.
    EXPECT_NEAR(mat->floats["_GrayScaleBlending"], 0.5f, 1e-3);
    EXPECT_NEAR(mat->colors["_Color"].r, 0.5f, 1e-3);
    // Drops the test's last pointer. If the tweens held the material themselves it would stay
    // alive and they would go on running.
    mat.reset();
    rt.Step();
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(c.IsActive());

    auto other = std::make_shared<FakeMaterial>();
    Tween::MaterialFloat(other, "_Brightness", 2, 1);
    // The material is identified by its address, as a transform is by reference in the other
    // overload.
    EXPECT_EQ(Tween::Kill(other.get()), 1) << "killed by its material";
}

TEST_F(TweenTest, TimeScaleAndIgnoringIt) {
    Time::SetTimeScale(0);
    Tween scaled = MoveX(10, 1);
    // The x scale goes from 1 to 3 in real time, reaching 2 after half a second although game time
    // is frozen.
    Tween ignoring = Tween::Scale(t, Vector3(3, 1, 1), 1).SetEase(Ease::Linear).SetIgnoreTimeScale();
    rt.Steps(25);
    EXPECT_FLOAT_EQ(x(), 0) << "time stands still";
    EXPECT_NEAR(t.localScale().x, 2, 1e-3);

    Tween::SetGlobalIgnoreTimeScale(true);
    rt.Steps(25);
    // The earlier frozen frames count for nothing, so this half second brings the tween to its
    // middle.
    EXPECT_NEAR(x(), 5, 1e-3) << "the global switch moves every tween on real time";
    // The switch applies to every tween, so it is turned off before the scaled case below;
    // otherwise game time would not slow that tween down.
    Tween::SetGlobalIgnoreTimeScale(false);
    EXPECT_FALSE(Tween::globalIgnoreTimeScale());

    Time::SetTimeScale(0.5f);
    // 0.5 * 2 = 1, so the tween runs at its normal pace and y reaches 5 in half a second.
    Tween fast = Tween::LocalMoveY(t, 10, 1).SetEase(Ease::Linear).SetTimeScale(2);
    rt.Steps(25);
    EXPECT_NEAR(t.localPosition().y, 5, 1e-3) << "its own scale times the game's";
}

TEST_F(TweenTest, PauseRestartAndKeepingACompletedTween) {
    Tween tw = MoveX(10, 1).SetAutoKill(false);
    rt.Steps(10);
    tw.Pause();
    rt.Steps(20);
    // Ten frames gave 0.2 s, and the twenty paused ones added nothing.
    EXPECT_NEAR(x(), 2, 1e-3);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    // The remaining 0.8 s take 40 frames; the rest run past the end to show that the tween is
    // kept.
    rt.Steps(60);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_TRUE(tw.IsActive()) << "no auto-kill: kept";
    EXPECT_TRUE(tw.IsComplete());
    t.SetLocalPosition({-1, 0, 0});
    rt.Steps(3);
    EXPECT_FLOAT_EQ(x(), -1) << "a completed tween holds still until restarted";
    tw.Restart();
    // The restart writes the start value at once, before any frame runs. It uses the remembered 0
    // and not the -1 set in the meantime.
    EXPECT_FLOAT_EQ(x(), 0) << "from its first start value";
    rt.Steps(25);
    EXPECT_NEAR(x(), 5, 1e-3);
}

TEST_F(TweenTest, DelayedCallAndFreeValue) {
    int calls = 0;
    std::vector<float> values;
    Tween::DelayedCall(0.1f, [&] { ++calls; });
    Tween::Value(2, 4, 0.1f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    rt.Steps(4);
    EXPECT_EQ(calls, 0);
    rt.Steps(2);
    EXPECT_EQ(calls, 1);
    // One value for each of the five frames in 0.1 s. The start value 2 is not reported: the first
    // call already has 2 + 2 * 0.2 = 2.4.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_NEAR(values[0], 2.4f, 1e-4);
    EXPECT_FLOAT_EQ(values.back(), 4);
}

TEST_F(TweenTest, SequencePlaysItsPartsInOrder) {
    std::vector<std::string> log;
    Sequence seq = Sequence::Create();
    // Append places a part at the current end, Join starts it together with the part before, and
    // Insert uses an absolute time. The x move fills 0 to 1 s with the y move beside it, the first
    // callback sits at 1 s, the pause lasts until 1.5 s and the return ends at 2.5 s.
    seq.Append(MoveX(10, 1))
        .Join(Tween::LocalMoveY(t, 5, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { log.push_back("in"); })
        .AppendInterval(0.5f)
        .Append(MoveX(0, 1))  // starts from where the first one left it
        .InsertCallback(0, [&] { log.push_back("start"); });
    seq.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    rt.Steps(25);
    // At 0.5 s the x move is halfway, while the shorter joined move has just reached its end.
    EXPECT_NEAR(x(), 5, 1e-3);
    EXPECT_NEAR(t.localPosition().y, 5, 1e-3);
    rt.Steps(50);
    EXPECT_FLOAT_EQ(x(), 10) << "held through the interval";
    EXPECT_EQ(log, (std::vector<std::string>{"start", "in"}));
    rt.Steps(25);
    // At 2 s the return is halfway from 10 to 0. It was created while x was still 0, so this also
    // shows that its start is read when its turn comes.
    EXPECT_NEAR(x(), 5, 1e-3);
    rt.Steps(30);
    EXPECT_NEAR(x(), 0, 1e-4);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(log.back(), "done");
}

// An appended callback runs once the tween before it has finished, and before the tween after it begins,
// whatever the frame length; played backwards, the same in reverse.
TEST_F(TweenTest, SequenceRunsItsTimelineInTimeOrder) {
    // With 0.3 s frames, the fourth runs from 0.9 s to 1.2 s and crosses the first tween's end,
    // the callback and the second tween's start at once. The callback must still see x at exactly
    // 10, logged as 1000 hundredths.
    for (double dt : {1.0 / 16, 0.02, 0.3}) {
        SCOPED_TRACE(dt);
        std::vector<std::string> log;
        t.SetLocalPosition({0, 0, 0});
        Sequence seq = Sequence::Create();
        seq.Append(MoveX(10, 1).OnComplete([&] { log.push_back("A done"); }))
            .AppendCallback([&] { log.push_back("call at " + std::to_string(int(std::lround(x() * 100)))); })
            .Append(MoveX(20, 1).OnStart([&] { log.push_back("B start"); }))
            .InsertCallback(0.5f, [&] { log.push_back("half"); });
        // Rounded up so that at least 2.2 s pass at any frame length, enough for the 2 s timeline
        // to finish.
        rt.Steps(int(std::ceil(2.2 / dt)), dt);
        EXPECT_EQ(log, (std::vector<std::string>{"half", "A done", "call at 1000", "B start"}));
        EXPECT_NEAR(x(), 20, 1e-4);
    }
}

TEST_F(TweenTest, SequenceLoopsReplayItsCallbacksAndKillTakesItsParts) {
    int calls = 0, childKills = 0;
    Tween child = MoveX(10, 0.5f).OnKill([&] { ++childKills; });
    Sequence seq = Sequence::Create();
    seq.Append(child).AppendCallback([&] { ++calls; }).SetLoops(3);
    rt.Steps(40);  // 0.8 s: second loop, 0.3 s in
    EXPECT_EQ(calls, 1);
    // The second loop starts again from 0 and is 0.3 s into a 0.5 s move, so x is 6.
    EXPECT_NEAR(x(), 6, 1e-3);
    child.Kill();
    EXPECT_TRUE(child.IsActive()) << "a part of a sequence goes with its sequence only";
    // Killing the sequence kills its parts with it and fires the child's kill callback once, the
    // ignored request above not having fired it.
    seq.Kill();
    EXPECT_EQ(childKills, 1);
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenTest, SequenceWithIdIsKilledById) {
    bool fired = false;
    Sequence::Create().AppendInterval(1).AppendCallback([&] { fired = true; }).SetId("Wait_Nitro_Seq");
    rt.Steps(10);
    EXPECT_EQ(Tween::KillById("Wait_Nitro_Seq"), 1);
    // Runs well past the one-second mark where the callback would have fired.
    rt.Steps(60);
    EXPECT_FALSE(fired);
}

struct HoldsATween : Behaviour {
    Tween tween;
};

TEST_F(TweenTest, HandleComesOutEmptyInACopy) {
    auto* h = obj->AddComponent<HoldsATween>();
    h->tween = MoveX(1, 1);
    // Copying the component must not give the copy a hold on the original's tween, so its handle
    // comes out empty while the original keeps running.
    auto* copy = Instantiate(*h);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->tween.valid());
    EXPECT_TRUE(h->tween.IsActive());
}

}  // namespace
