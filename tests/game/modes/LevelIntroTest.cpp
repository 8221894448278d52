#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/LevelIntroCameraPoint.hpp"
#include "game/modes/TrackIntroUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using eng::SceneObject;
using eng::Vector3;

// An intro of `points` camera moves (each 10 along x, 2 s, with 0.5 s at its end) and its zoom point.
struct Intro {
    eng::test::Runtime rt;
    LevelIntro* intro = nullptr;
    TrackIntroUIController* ui = nullptr;
    TrackTransitionUIController* fade = nullptr;
    SceneObject* camera = nullptr;
    int completed = 0;

    explicit Intro(int points) {
        camera = SceneObject::Create("Main Camera");
        auto* root = SceneObject::Create("Intro");
        intro = root->AddComponent<LevelIntro>();
        SceneObject::Create("Holder", &root->transform());
        for (int i = 0; i < points; ++i) {
            auto* p = SceneObject::Create("Point " + std::to_string(i), &root->transform());
            p->transform().SetPosition({0, 10, float(i) * 100});
            auto* point = p->AddComponent<LevelIntroCameraPoint>();
            point->translateDuration = point->rotateDuration = 2;
            auto* end = SceneObject::Create("End", &p->transform());
            end->transform().SetPosition({10, 10, float(i) * 100});
        }
        auto* z = SceneObject::Create("Zoom", &root->transform());
        z->transform().SetPosition({0, 50, 0});
        z->AddComponent<LevelIntroCameraZoomPoint>()->translateDuration = 1;
        z->GetComponent<LevelIntroCameraZoomPoint>()->rotateDuration = 1;
        ui = SceneObject::Create("Intro UI")->AddComponent<TrackIntroUIController>();
        ui->sceneObject().SetActive(false);
        auto* image = SceneObject::Create("Fade")->AddComponent<eng::Image>();
        fade = SceneObject::Create("Transition")->AddComponent<TrackTransitionUIController>();
        fade->imageFade = image;
        intro->target = &camera->transform();
        intro->introUI = ui;
        intro->transitionUI = fade;
    }
    void Play() { intro->Play({1, 2, 3}, eng::Quat::Euler(20, 0, 0), [this] { ++completed; }); }
    Vector3 At() const { return camera->transform().position(); }
};

void ExpectAt(const Vector3& a, const Vector3& b, const char* when) {
    EXPECT_NEAR(glm::length(a - b), 0.f, 1e-2f) << when << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// Camera points in order, each waiting its end delay, then the fade; the zoom runs from the dark
// screen to the final pose, and the camera is handed back at the origin once.
TEST(LevelIntro, PlaysEachPointThenFadesAndZooms) {
    Intro t(2);
    t.Play();
    EXPECT_TRUE(t.ui->IsActive());
    ExpectAt(t.At(), {0, 10, 0}, "start of point 0");
    t.rt.Steps(105);  // 2.1 s: point 0 done, in its end delay
    ExpectAt(t.At(), {10, 10, 0}, "end of point 0");
    t.rt.Steps(25);  // 2.6 s: point 1 started
    ExpectAt(t.At(), {0, 10, 100}, "start of point 1");
    EXPECT_FALSE(t.fade->fadeInCompleted);
    ASSERT_TRUE(t.rt.StepUntil([&] { return !t.ui->IsActive(); }, 3));  // 5 s: the zoom begins
    EXPECT_EQ(t.completed, 0);
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.fade->fadeInCompleted; }, 1));
    t.rt.Step();
    ExpectAt(t.At(), {0, 50, 0}, "zoom start, behind the dark screen");
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.completed > 0; }, 2));
    ExpectAt(t.At(), {0, 0, 0}, "handed back");
    t.rt.Steps(200);
    EXPECT_EQ(t.completed, 1);
}

// With only a zoom point the fade starts at once.
TEST(LevelIntro, OnlyAZoomPointFadesAtOnce) {
    Intro t(0);
    t.Play();
    t.rt.Step();
    EXPECT_FALSE(t.ui->IsActive());
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.fade->fadeInCompleted; }, 0.5));
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.completed > 0; }, 2));
    EXPECT_TRUE(t.fade->fadeOutCompleted);
}

// Skip during a camera move leaves the camera where the move was and goes on to the fade and zoom;
// a second press changes nothing.
TEST(LevelIntro, SkipStopsTheMoveAndZooms) {
    Intro t(2);
    t.Play();
    t.rt.Steps(50);  // 1 s into point 0
    const Vector3 stopped = t.At();
    EXPECT_GT(stopped.x, 1.f);
    EXPECT_LT(stopped.x, 9.f);
    t.ui->Skip();
    t.ui->Skip();
    t.rt.Steps(5);
    ExpectAt(t.At(), stopped, "after skip");
    EXPECT_FALSE(t.ui->IsActive());
    ASSERT_TRUE(t.rt.StepUntil([&] { return t.completed > 0; }, 3));
    t.rt.Steps(400);  // the rest of the fly-through never resumes
    EXPECT_EQ(t.completed, 1);
    ExpectAt(t.At(), {0, 0, 0}, "handed back");
}

// The fade: black in, held, clear out; no fade-in means opaque at once.
TEST(TrackTransitionUIController, FadesInHoldsAndClears) {
    eng::test::Runtime rt;
    auto* image = SceneObject::Create("Fade")->AddComponent<eng::Image>();
    auto* fade = SceneObject::Create("Transition")->AddComponent<TrackTransitionUIController>();
    fade->imageFade = image;
    fade->SetDurations(0, 0.6f, 0.2f);
    fade->PlayFade();
    EXPECT_TRUE(fade->fadeInCompleted);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    rt.Steps(15);  // 0.3 s: past the dark hold
    EXPECT_LT(image->color.a, 1);
    EXPECT_FALSE(fade->fadeOutCompleted);
    ASSERT_TRUE(rt.StepUntil([&] { return fade->fadeOutCompleted; }, 1));
    EXPECT_FALSE(image->sceneObject().activeSelf());
    fade->SetDurations(0.2f, 0.2f, 0.1f);
    fade->PlayFade();
    EXPECT_FALSE(fade->fadeInCompleted);
    EXPECT_FALSE(fade->fadeOutCompleted);
    ASSERT_TRUE(rt.StepUntil([&] { return fade->fadeInCompleted; }, 0.5));
    EXPECT_FALSE(fade->fadeOutCompleted);
}

}  // namespace
