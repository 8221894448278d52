/*
 * Tests the cash and diamond counters of a currency panel wired by hand on a fake scene. A test
 * sets the balance in the shared user record, lets UpdateData copy it to the labels, and then
 * drives the reward sequence: Prepair steps the shown cash back, Emit sends particles, and each
 * OnParticleEnter counts the label up again. The label may lag behind the record but must end on
 * it and not pass it. The remaining tests cover the button that opens the shop and the developer
 * top-up.
 */
#include "engine/render/ParticleSystem.hpp"
#include "game/frontend/CurrencyPanelUIController.hpp"
#include "game/frontend/ShopUIController.hpp"
#include "tests/game/frontend/FrontendFixture.hpp"

namespace {

class CurrencyPanelTest : public frontendtest::FrontendFixture {
protected:
    // Writes the balance into UserData::current, which the fixture's SetUp has loaded. Nothing is
    // shown until the test calls UpdateData or another panel method.
    CurrencyPanelUIController* Panel(int cash, int diamond) {
        UserData::current->cash = cash;
        UserData::current->diamond = diamond;
        auto* o = eng::SceneObject::Create("CurrencyPanel");
        o->AddComponent<eng::RectTransform>();
        auto* panel = o->AddComponent<CurrencyPanelUIController>();
        panel->textCash = eng::SceneObject::Create("Cash", &o->transform())->AddComponent<eng::Text>();
        panel->textDiamond = eng::SceneObject::Create("Diamond", &o->transform())->AddComponent<eng::Text>();
        panel->cashParticle = eng::SceneObject::Create("CashParticle", &o->transform())->AddComponent<eng::ParticleSystem>();
        return panel;
    }
    std::string Cash(CurrencyPanelUIController* p) { return p->textCash->text; }
    std::string Diamond(CurrencyPanelUIController* p) { return p->textDiamond->text; }
};

TEST_F(CurrencyPanelTest, FirstUpdateWritesBothCountersAndLaterOnesOnlyChanges) {
    auto* panel = Panel(0, 0);
    // Placeholder texts no balance can produce: reading "0" afterwards proves that the first
    // update writes even a zero balance.
    panel->textCash->text = "x";
    panel->textDiamond->text = "y";
    panel->UpdateData();
    EXPECT_EQ(Cash(panel), "0");
    EXPECT_EQ(Diamond(panel), "0");
    UserData::current->diamond = 7;
    panel->UpdateData();
    EXPECT_EQ(Diamond(panel), "7");
}

TEST_F(CurrencyPanelTest, FlyInsCountTheShownBalanceUp) {
    // With a balance of 1600, preparing 600 shows 1000, and ten particles add 600 / 10 = 60 each:
    // 1060, 1120 and so on to 1600. In the second case nothing was prepared, so the label is
    // already at the balance and arrivals leave it there.
    struct Case {
        int prepare, emit, particles;
        std::vector<std::string> shown;  // after each arrival
    } cases[] = {
        {600, 600, 10, {"1060", "1120", "1180", "1240", "1300", "1360", "1420", "1480", "1540", "1600"}},
        {0, 5, 10, {"1600", "1600"}},
        {0, 650, 0, {}},  // no particles: the balance at once
    };
    for (const auto& c : cases) {
        auto* panel = Panel(1600, 0);
        panel->particleCount = c.particles;
        panel->UpdateData();
        if (c.prepare) {
            panel->Prepair(c.prepare);
            EXPECT_EQ(Cash(panel), "1000");
            EXPECT_EQ(panel->ShownCash(), 1000);
        }
        panel->Emit(c.emit);
        if (c.particles == 0) {
            EXPECT_EQ(Cash(panel), "1600");
            EXPECT_EQ(panel->CashParticlesLeft(), 0);
        }
        for (const auto& expected : c.shown) {
            panel->OnParticleEnter();
            EXPECT_EQ(Cash(panel), expected) << c.emit;
            EXPECT_EQ(panel->ShownCash(), std::stoi(expected));
        }
        // Every case builds its own panel, so the old one is removed before the next is made.
        eng::DestroyImmediate(&panel->sceneObject());
    }
}

TEST_F(CurrencyPanelTest, EmitZeroEmitsNothingAndASecondFlyInNeverOvershoots) {
    auto* panel = Panel(1600, 0);
    panel->Emit(0);
    EXPECT_EQ(panel->cashParticle->particleCount(), 0);
    EXPECT_EQ(panel->CashParticlesLeft(), 0);
    panel->Prepair(600);
    panel->Emit(600);
    for (int i = 0; i < 4; ++i) panel->OnParticleEnter();
    panel->Emit(600);  // a second reward while six of the first are still on their way
    // Sixteen arrivals are the six left from the first fly-in plus ten from the second. Both
    // promise 600, but only 600 was held back, so the count has to stop at 1600.
    for (int i = 0; i < 16; ++i) {
        panel->OnParticleEnter();
        EXPECT_LE(panel->ShownCash(), 1600);
        EXPECT_GE(panel->CashParticlesLeft(), 0);
    }
    EXPECT_EQ(Cash(panel), "1600");
    // The cache follows what is shown: an update after a Prepair puts the balance back.
    panel->Prepair(100);
    panel->UpdateData();
    EXPECT_EQ(Cash(panel), "1600");
}

TEST_F(CurrencyPanelTest, PlusOpensTheShopUnlessItIsOpen) {
    auto* panel = Panel(0, 0);
    auto* shopObject = eng::SceneObject::Create("Shop");
    auto* shop = shopObject->AddComponent<ShopUIController>();
    ShopUIController::Active = shop;
    int shows = 0;
    shopObject->SetActive(false);
    shop->OnShow = [&] { ++shows; };
    panel->Add();
    EXPECT_TRUE(shopObject->activeSelf());
    EXPECT_EQ(shows, 1);
    // Set again so that a second show would be counted even if the first had used up the callback.
    shop->OnShow = [&] { ++shows; };
    panel->Add();
    EXPECT_EQ(shows, 1);
    // Active is static and the fixture's ResetStatics does not clear it, so it would otherwise
    // still refer to this test's shop in the next test.
    ShopUIController::Active = {};
}

#ifdef BRONTIX_DEVELOPER_TOOLS
TEST_F(CurrencyPanelTest, DeveloperTopUpGivesALittleALotAndALotFifty) {
    auto* panel = Panel(50, 500);
    panel->Hack();
    // The gain is checked as a range: 50 + 10000 up to, but not including, 50 + 50000. The 500
    // diamonds are replaced by 50, not added to.
    EXPECT_GE(UserData::current->cash, 10050);
    EXPECT_LT(UserData::current->cash, 50050);
    EXPECT_EQ(UserData::current->diamond, 50);
    EXPECT_EQ(Cash(panel), std::to_string(UserData::current->cash));
}
#endif

}  // namespace
