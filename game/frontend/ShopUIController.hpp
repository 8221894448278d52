#pragma once
#include "engine/core/Ref.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The shop screen of the home scene, published for the screens that open it from elsewhere.
class ShopUIController : public BaseUIController {
public:
    static inline eng::Ref<ShopUIController> Active;
};

// The popup that offers cash for a rewarded video, published like the shop.
class RewardCashPopup : public BaseUIController {
public:
    static inline eng::Ref<RewardCashPopup> Active;
};
