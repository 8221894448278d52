/*
 * Checks when an exhaust pipe shows its flame, light and lens flare, in which colour, and when it
 * plays its pop. The fixture switches the car controller off and writes engine state, revs, gas
 * and boost straight into it, so the exhaust is the part under test. Make builds the car inactive,
 * activates it once all fields are set, and runs one step before handing back the pipe.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Exhaust.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// Two clearly different colours, so the colour checks can tell a plain pop from a boost flame.
const Color kFlame(1, 0.5f, 0.1f, 1), kBoost(0.3f, 0.5f, 1, 1);

// An exhaust on a car whose engine state the test writes (the controller's own steps are off).
struct Exhaust : ::testing::Test {
    test::Runtime rt;
    KVD_Settings settings;
    KVD_CarController* car = nullptr;
    KVD_Exhaust* exhaust = nullptr;

    // Called by the tests and not from SetUp, so a test can change `settings` before the pipe's
    // creation step reads them.
    KVD_Exhaust* Make() {
        auto clip = AudioClip::Create("pop", 22050, 1, 22050);  // 1 s, longer than the short steps
        std::vector<float> pcm(22050, 0.2f);
        clip->SetData(pcm, 0);
        settings.exhaustFlameClips = {
            static_cast<AudioClip*>(Runtime::Current().resources().Add("pop", std::move(clip)))};
        auto* root = SceneObject::Create("Car");
        root->SetActive(false);
        car = root->AddComponent<KVD_CarController>();
        car->SetEnabled(false);
        car->runEngineAtAwake = false;
        car->fuelInput = 1;
        auto* pipe = SceneObject::Create("Exhaust", &root->transform());
        auto* e = pipe->AddComponent<KVD_Exhaust>();
        // The pipe uses the fixture's own settings object, so changes made by one test do not
        // reach another.
        e->KVDSettingsInstance = &settings;
        auto* flame = pipe->AddComponent<ParticleSystem>();
        flame->emission.enabled = false;
        e->flame = flame;
        e->flameLight = SceneObject::Create("Flame Light", &pipe->transform())->AddComponent<Light>();
        e->lensFlare = SceneObject::Create("Lens Flare", &pipe->transform())->AddComponent<LensFlare>();
        e->flameColor = kFlame;
        e->boostFlameColor = kBoost;
        root->SetActive(true);
        rt.Step();
        return e;
    }
    // True only when particles, light and flare are all on; false means that at least one of them
    // is off.
    bool On() const {
        return exhaust->flame->emission.enabled && exhaust->flameLight->sceneObject().activeSelf() &&
               exhaust->lensFlare->sceneObject().activeSelf();
    }
};

TEST_F(Exhaust, FlamesPopOnALiftNearTheLimitAndBurnWhileBoosting) {
    exhaust = Make();
    ASSERT_NE(exhaust->flameSource.Get(), nullptr);
    EXPECT_EQ(exhaust->flameSource->name(), "Exhaust Flame AudioSource");
    struct Step {
        const char* what;
        bool engine;
        float rpm, gas, boost;
        float seconds;
        bool on;
    };
    // The rows run in order on one exhaust, so state carries over. After the lift, 0.2 s is inside
    // the half-second pop and 0.4 s more makes 0.6 s, past it. Gas at 0.5 ends the lift and
    // readies a new pop, while 0.2 still counts as lifted. Boost at 1.5 needs no lift or high revs
    // and has no time limit, but it does need a running engine.
    const Step steps[] = {
        {"on the gas", true, 5200, 1, 1, 0.2f, false},
        {"lifted at 5200 rpm", true, 5200, 0, 1, 0.2f, true},
        {"the pop lasts half a second", true, 5200, 0, 1, 0.4f, false},
        {"back on the gas restarts it", true, 5200, 0.5f, 1, 0.1f, false},
        {"lifted again", true, 5200, 0.2f, 1, 0.1f, true},
        {"lifted below 5000 rpm", true, 4800, 0, 1, 0.1f, false},
        {"boost at any revs, for long", true, 3000, 1, 1.5f, 2, true},
        {"engine off", false, 3000, 1, 1.5f, 0.1f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        car->engineRunning = s.engine;
        car->engineRPM = s.rpm;
        car->gasInput = s.gas;
        car->boostInput = s.boost;
        // Adding 0.5 rounds to the nearest step: 0.2f / 0.02f may come out just below 10, and
        // plain truncation would lose a step.
        rt.Steps(int(s.seconds / 0.02f + 0.5f));
        EXPECT_EQ(On(), s.on);
        // The clip lasts 1 s, so in the 2 s boost row it may have ended while the flame still
        // burns. The sound is compared in the short rows alone.
        if (s.seconds < 0.5f) {
            EXPECT_EQ(exhaust->flameSource->isPlaying(), s.on);
        }
        if (s.on) {
            const Color want = s.boost >= 1.5f ? kBoost : kFlame;
            EXPECT_EQ(exhaust->flameLight->color, want);
            EXPECT_EQ(exhaust->lensFlare->color, want);
            EXPECT_EQ(exhaust->flame->main.startColor.color(), want);
            // The light flickers, so its brightness is checked as a range, from a quarter of 5
            // (1.25) up to 5, with a little room for rounding.
            EXPECT_GE(exhaust->flameLight->intensity, 0.25f * 5 - 1e-4f);
            EXPECT_LE(exhaust->flameLight->intensity, 5 + 1e-4f);
        }
    }
}

// The flag has to be set before Make. Afterwards the pipe is looked up by its path and not through
// `exhaust`, since that object is expected to be gone.
TEST_F(Exhaust, WithoutParticleEffectsThePipeRemovesItself) {
    settings.dontUseAnyParticleEffects = true;
    exhaust = Make();
    rt.Step();
    EXPECT_EQ(SceneObject::Find("Car/Exhaust"), nullptr);
}

}  // namespace
