#pragma once
#include "engine/core/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/ui/BaseUIController.hpp"
#include "game/vehicle/KVDUIController.hpp"

// The nitro offer: a first free claim for a player who has never had nitro, else a rewarded video
// or skip.
class PopUpGetNitroUIController : public BaseUIController {
public:
    eng::Ref<eng::Button> firstClaimBtn, watchAdBtn, skipBtn;
    eng::Ref<eng::Text> getAmountTxt;
    GetNitroConfig getNitroConfig;

    void OnEnable() override;
    void OnDisable() override;
    void Show() override;
    // The first-claim form: the newest level is the remote suggestion level and nitro was never had.
    static bool FirstClaimOffered();
    void FirstClaim();
    void WatchAd();
    void Skip();
};
