/*
 * Keeps the two counters in step with the record's balances. For a reward the record must hold the
 * full amount already: Prepair lowers the shown cash, Emit splits the amount over the particles,
 * and each arrival shows the balance less what is still in flight. UpdateData writes the plain
 * balance, so calling it during a fly-in shows the end result early.
 */
#include "game/frontend/CurrencyPanelUIController.hpp"

#include <algorithm>
#include <string>

#include "engine/math/Random.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/frontend/ShopUIController.hpp"

namespace {
// Without a loaded record a balance reads as 0.
int Balance(ResourceType type) { return UserData::current ? UserData::GetResource(type) : 0; }
}  // namespace

void CurrencyPanelUIController::Awake() {
    UserData::Load(false);
    UpdateData();
}

// The cache is what a counter shows; without its text nothing is shown.
void CurrencyPanelUIController::SetCash(int value) {
    auto* t = textCash.Get();
    cash = t ? value : -1;
    if (t) t->text = std::to_string(value);
}

void CurrencyPanelUIController::SetDiamond(int value) {
    auto* t = textDiamond.Get();
    diamond = t ? value : -1;
    if (t) t->text = std::to_string(value);
}

void CurrencyPanelUIController::UpdateData() {
    int c = Balance(ResourceType::Cash), d = Balance(ResourceType::Diamond);
    // The initial -1 differs from a balance of 0 or more, so the first call writes. A counter
    // without its text stays at -1 and is tried again on each call.
    if (c != cash) SetCash(c);
    if (d != diamond) SetDiamond(d);
}

void CurrencyPanelUIController::Prepair(int cashAmount) { SetCash(Balance(ResourceType::Cash) - cashAmount); }

void CurrencyPanelUIController::Emit(int totalCash) {
    if (totalCash == 0) return;
    // With no particles nothing would arrive to finish the count, so the full balance is shown at
    // once; this also keeps the division below from dividing by zero.
    if (particleCount <= 0) {
        currentParticleLeft = 0;
        SetCash(Balance(ResourceType::Cash));
        return;
    }
    // Rounded down: 105 over 10 particles is 10 each. With a balance of 1000 the first arrival
    // shows 1000 - 9 * 10 = 910.
    cashPerParticle = totalCash / particleCount;
    currentParticleLeft = particleCount;
    if (auto* p = cashParticle.Get()) p->Emit(particleCount);
}

void CurrencyPanelUIController::EmitDiamond(int totalDiamond) {
    if (totalDiamond == 0) return;
    if (particleCount <= 0) {
        currenDiamondParticleLeft = 0;
        SetDiamond(Balance(ResourceType::Diamond));
        return;
    }
    diamondPerParticle = totalDiamond / particleCount;
    currenDiamondParticleLeft = particleCount;
    if (auto* p = diamondParticle.Get()) p->Emit(particleCount);
}

void CurrencyPanelUIController::OnParticleEnter() {
    // Arrivals from a fly-in that a new one restarted are not counted twice below zero.
    currentParticleLeft = std::max(0, currentParticleLeft - 1);
    // With none left the product is 0, so the last arrival lands on the exact balance whatever the
    // division dropped.
    SetCash(Balance(ResourceType::Cash) - currentParticleLeft * cashPerParticle);
}

void CurrencyPanelUIController::OnDiamondParticleEnter() {
    currenDiamondParticleLeft = std::max(0, currenDiamondParticleLeft - 1);
    SetDiamond(Balance(ResourceType::Diamond) - currenDiamondParticleLeft * diamondPerParticle);
}

void CurrencyPanelUIController::Add() {
    ShopUIController* shop = ShopUIController::Active.Get();
    if (!shop || shop->sceneObject().activeSelf()) return;
    shop->Show();
}

void CurrencyPanelUIController::Show() {
    auto* group = canvasGroup.Get();
    // Made transparent before activation, so the panel does not flash at its old alpha.
    if (group) group->alpha = 0;
    sceneObject().SetActive(true);
    if (group) eng::Tween::Fade(*group, 1, 0.5f);
}

void CurrencyPanelUIController::Hide() { sceneObject().SetActive(false); }

#ifdef BRONTIX_DEVELOPER_TOOLS
void CurrencyPanelUIController::Hack() {
    if (!UserData::current) return;
    UserData& user = *UserData::current;
    // Presses alternate: 5000 drops to 50, and as 50 is under 100 the next press tops up again.
    user.cash = user.cash < 100 ? user.cash + eng::Random::Range(10000, 50000) : 50;
    user.diamond = user.diamond < 100 ? user.diamond + eng::Random::Range(1000, 5000) : 50;
    UpdateData();
}
#endif
