/*
 * Tests two button effects frame by frame at 0.02 s: a scale that shrinks on press and grows back
 * on release, and a light sweep written into a material. The scale tests send touches through an
 * input driver and read the transform, while the sweep tests call Apply directly or let the tween
 * run and read the shader values. In both, the expected numbers follow from the tween's duration,
 * ease or curves.
 */
#include <gtest/gtest.h>

#include "engine/input/InputDriver.hpp"
#include "engine/render/Material.hpp"
#include "game/foundation/ui/ButtonLightingEffect.hpp"
#include "game/foundation/ui/ButtonScaleAnimation.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

// The members depend on each other in the order written: the button needs the canvas, and both the
// animation and the transform reference need the button.
class ButtonScaleAnimationTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    eng::InputDriver driver;
    eng::Canvas* canvas = uitest::MakeCanvas("Canvas");
    eng::Image* button = uitest::MakeImage("Button", canvas->transform(), {200, 100});
    ButtonScaleAnimation* anim = button->sceneObject().AddComponent<ButtonScaleAnimation>();
    eng::Transform& t = button->transform();
    void SetUp() override {
        anim->normalScale = {1, 1};
        // The axes shrink by different amounts, so mixing up x and y would show. Progress is
        // measured on x, which runs from 1 to 0.8.
        anim->targetScale = {0.8f, 0.6f};
    }
    float sx() const { return t.localScale().x; }
};

TEST_F(ButtonScaleAnimationTest, PressShrinksOverTheScaleDuration) {
    driver.TouchDown(0, uitest::Screen({0, 0}));
    rt.Step();  // the press arrives; its tween moves from the next frame
    // Nine frames are 0.18 s of the 0.2 s duration, so the scale is still short of its target; the
    // tenth lands on it exactly.
    rt.Steps(9);
    EXPECT_GT(sx(), 0.8f);
    rt.Steps(1);
    EXPECT_EQ(t.localScale(), eng::Vector3(0.8f, 0.6f, 1));
}

TEST_F(ButtonScaleAnimationTest, ReleaseReturnsInTheTimeTheDistanceLeftGives) {
    struct Case {
        // Ranges from no frame at all, where the button has hardly moved, to 10, where the press
        // has finished.
        int pressedFrames;  // of 0.02 s
    };
    for (Case c : {Case{0}, Case{3}, Case{5}, Case{10}}) {
        SCOPED_TRACE(c.pressedFrames);
        t.SetLocalScale({1, 1, 1});
        driver.TouchDown(0, uitest::Screen({0, 0}));
        rt.Step();
        rt.Steps(c.pressedFrames);
        driver.TouchUp(0);
        rt.Step();
        float reached = sx();
        // The way back takes the share of the duration that the distance travelled is of the whole.
        float a = (reached - 1.f) / (0.8f - 1.f);
        float back = a * anim->scaleDuration;
        // Rounds up to whole frames. With 5 frames pressed, reached is 0.85, a is 0.75 and back is
        // 0.15 s, which is 7.5 frames and so 8. The small amount taken off keeps an exact 10 from
        // becoming 11 through float error.
        int framesBack = static_cast<int>(std::ceil(back / 0.02f - 1e-4f));
        // If the scale had not moved, a is 0 and so is framesBack, and there is no frame before
        // the end to check.
        if (framesBack > 0) {
            rt.Steps(framesBack - 1);
            EXPECT_LT(sx(), 1.f) << "still on its way after " << framesBack - 1 << " frames";
        }
        rt.Step();
        EXPECT_FLOAT_EQ(sx(), 1.f);
        rt.Step();
    }
}

TEST_F(ButtonScaleAnimationTest, ReleasedHalfwayTakesTheMatchingPartOfTheDuration) {
    // Half the press time has gone; the ease has covered three quarters of the way (ease out).
    driver.TouchDown(0, uitest::Screen({0, 0}));
    rt.Step();
    rt.Steps(5);
    // Three quarters of the 0.2 between 1 and 0.8 is 0.15, which leaves 0.85.
    EXPECT_NEAR(sx(), 0.85f, 1e-4);
    driver.TouchUp(0);
    rt.Step();
    rt.Steps(7);  // 0.14 s of the 0.75 x 0.2 = 0.15 s
    EXPECT_LT(sx(), 1.f);
    rt.Step();
    EXPECT_FLOAT_EQ(sx(), 1.f);
}

TEST_F(ButtonScaleAnimationTest, EqualScalesSnapAtOnce) {
    // On x the target now equals the normal scale, so there is no distance to take a share of.
    // Both axes, y included, must then jump at once, well within the 0.2 s.
    anim->targetScale = {1, 0.5f};
    driver.TouchDown(0, uitest::Screen({0, 0}));
    rt.Steps(2);
    EXPECT_EQ(t.localScale(), eng::Vector3(1, 0.5f, 1));
}

class ButtonLightingEffectTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    std::shared_ptr<eng::Material> material = std::make_shared<eng::Material>("UI/LightSweep");
    eng::SceneObject* obj = eng::SceneObject::Create("Button");
    ButtonLightingEffect* fx = nullptr;
    void SetUp() override {
        // Kept inactive so that the fields can be set before the sweep starts. Tests that call
        // Apply need no activation at all.
        obj->SetActive(false);
        fx = obj->AddComponent<ButtonLightingEffect>();
        fx->material = material;
        fx->angle = 90;
        fx->brightness = 2;
        fx->scaleX = 3;
        fx->scaleY = 4;
        fx->startOffset = {-1, 0};
        fx->endOffset = {1, 0.5f};
    }
};

TEST_F(ButtonLightingEffectTest, WritesTheSweepShaderValues) {
    fx->brightCurve = eng::AnimationCurve::Linear(0, 0, 1, 0.5f);
    // Runs from -1 to 2, so at 0.5 it gives 0.5, halfway between the offsets (-1, 0) and (1, 0.5):
    // (0, 0.25). At 0 and 1 it leaves the range and is cut to the start and end offsets.
    fx->offsetCurve = eng::AnimationCurve::Linear(0, -1, 1, 2);  // clamped into 0..1
    fx->Apply(0.5f);
    // The curve gives 0.25 at the middle, times the brightness of 2.
    EXPECT_FLOAT_EQ(material->GetFloat("_Brightness"), 0.5f);
    // The angle is in degrees. The cosine of 90 degrees is not exactly 0 in floating point, hence
    // the tolerance.
    EXPECT_NEAR(material->GetFloat("_CosAngle"), 0, 1e-6);
    EXPECT_FLOAT_EQ(material->GetFloat("_SinAngle"), 1);
    eng::Vector4 v = material->GetVector("_LightTilingOffset");
    EXPECT_EQ(v, eng::Vector4(3, 4, 0, 0.25f));
    fx->Apply(0);
    EXPECT_EQ(material->GetVector("_LightTilingOffset"), eng::Vector4(3, 4, -1, 0)) << "c clamped at 0";
    fx->Apply(1);
    EXPECT_EQ(material->GetVector("_LightTilingOffset"), eng::Vector4(3, 4, 1, 0.5f)) << "c clamped at 1";
}

TEST_F(ButtonLightingEffectTest, SweepsForEverWhileEnabledAfterItsDelay) {
    fx->delay = 0.5f;
    obj->SetActive(true);
    // 0.4 s, still inside the delay of 0.5 s.
    rt.Steps(20);
    EXPECT_FALSE(material->HasProperty("_Brightness")) << "nothing during the delay";
    rt.Steps(100);  // two loops on
    EXPECT_TRUE(eng::Tween::IsTweening(*fx));
    float before = material->GetFloat("_Brightness");
    rt.Steps(7);
    EXPECT_NE(material->GetFloat("_Brightness"), before);

    // Disabling must stop the tween at once and leave the last value in the material, which is why
    // it is read again before the ten frames.
    fx->SetEnabled(false);
    EXPECT_FALSE(eng::Tween::IsTweening(*fx));
    before = material->GetFloat("_Brightness");
    rt.Steps(10);
    EXPECT_EQ(material->GetFloat("_Brightness"), before);
}

}  // namespace
