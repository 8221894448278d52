#include <gtest/gtest.h>

#include "content/characters/CharacterContent.hpp"
#include "content/characters/RagdollContent.hpp"
#include "content/water/OceanContent.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/water/OceanCollison.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

// A character's ragdoll dropped into the sea: only its hips start the drowning, it dies once
// however many limbs splash in after, and the walking camera looks from under water while the
// hips are below the surface.
TEST(Drowning, TheHipsDrownTheRagdollOnce) {
    test::Runtime rt;
    content::InstallCharacters();
    auto* level = SceneObject::Create("Level");
    Transform* ocean = content::PlaceOcean(level->transform(), {-20, 6, -20}, {20, 6, 20}, nullptr);
    auto* sea = ocean->GetChild(1)->GetComponent<OceanCollison>();
    ASSERT_NE(sea, nullptr);
    auto* cam = SceneObject::Create("TPS Camera")->AddComponent<TPSCamera>();
    CameraHandleManager::tpsCamera = cam;
    rt.Step();

    SceneObject* tpl = Templates::Find("TPS_Spider");
    ASSERT_NE(tpl, nullptr);
    SceneObject* model = Instantiate(*tpl);
    model->transform().SetPosition({0, 3, 0});
    RagdollController* ragdoll = content::SpawnRagdoll(*model);
    ASSERT_NE(ragdoll, nullptr);
    ragdoll->SetActive(true);
    int deaths = 0;
    ragdoll->OnDie = [&deaths] { ++deaths; };
    Rigidbody* hips = ragdoll->muscles[0].rigidbody.Get();
    // The flag follows the hips' depth at the start of each physics step.
    bool underWhileBelow = true, sawUnder = false, wasBelow = false;
    for (int i = 0; i < 200; ++i) {
        rt.Step();
        const bool below = sea->HandlerOf(*hips) && hips->position().y < sea->height;
        if (below && wasBelow) {
            underWhileBelow = underWhileBelow && !cam->isOnAir;
            sawUnder = true;
        }
        wasBelow = below;
    }
    EXPECT_EQ(sea->contactWaterHandlers.size(), 1u);
    EXPECT_TRUE(sea->HandlerOf(*hips));
    EXPECT_EQ(ragdoll->muscleWeight, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(sawUnder);
    EXPECT_TRUE(underWhileBelow);
    CameraHandleManager::tpsCamera = {};
}
