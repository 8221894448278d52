#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Sprite.hpp"

// A car template's name and prices (cash, diamonds or rewarded videos).
class CarCommonData : public eng::Behaviour {
public:
    std::string name;
    int priceCash = 0;
    int priceDiamond = 0;
    int priceAds = 0;
    std::shared_ptr<eng::Sprite> frameIcon;  // the garage strip's picture

    bool CanBuy(int cash, int diamond) const { return priceAds <= 0 && (cash >= priceCash || diamond >= priceDiamond); }
    bool IsUnlockByAds() const { return priceAds > 0; }
};
