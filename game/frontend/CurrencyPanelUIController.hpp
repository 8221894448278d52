#pragma once
#include "engine/core/Ref.hpp"
#include "game/foundation/events/SingletonFixture.hpp"

namespace eng {
class CanvasGroup;
class ParticleSystem;
class Text;
}  // namespace eng

// The cash and diamond counters at the top of the home screens and the result screens. Rewards fly in
// as particles that count the shown balance up as they arrive; the plus button opens the shop.
class CurrencyPanelUIController : public SingletonFixture<CurrencyPanelUIController> {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> textCash, textDiamond;
    eng::Ref<eng::ParticleSystem> cashParticle, diamondParticle;
    int particleCount = 10;

    // Registered as the instance only by the first Instance lookup.
    void Awake() override;

    // Rewrites each counter that does not show the record's balance.
    void UpdateData();
    // Shows cash as the record's less `cashAmount`, before a fly-in of that amount.
    void Prepair(int cashAmount);
    void Emit(int totalCash);
    void EmitDiamond(int totalDiamond);
    void OnParticleEnter();
    void OnDiamondParticleEnter();
    // The plus button: the shop, unless it is open already.
    void Add();
    void Show();
    void Hide();
#ifdef BRONTIX_DEVELOPER_TOOLS
    // Developer top-up: a little becomes a lot, a lot becomes 50.
    void Hack();
#endif

    int ShownCash() const { return cash; }
    int ShownDiamond() const { return diamond; }
    int CashParticlesLeft() const { return currentParticleLeft; }

private:
    void SetCash(int value);
    void SetDiamond(int value);
    // What the counters show (-1 before the first write).
    int cash = -1, diamond = -1;
    int cashPerParticle = 0, diamondPerParticle = 0;
    int currentParticleLeft = 0, currenDiamondParticleLeft = 0;
};
