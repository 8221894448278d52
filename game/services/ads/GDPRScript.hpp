#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "game/ads/IConsent.hpp"

// Registers the consent platform with the ad controller when the home scene starts.
class GDPRScript : public eng::Behaviour {
public:
    void Awake() override;

    // The platform the script registers (the AdMob consent platform when empty); tests swap in a scripted one.
    static inline std::function<std::shared_ptr<Mediora::IConsent>()> makeConsent;
};

// Passes everything to the consent platform and tells analytics once consent is given, so the
// analytics user id is set only then.
class AnalyticsConsent : public Mediora::IConsent {
public:
    explicit AnalyticsConsent(std::shared_ptr<Mediora::IConsent> inner) : inner_(std::move(inner)) {}
    bool CanRequestAds() override;
    void Initialization() override { inner_->Initialization(); }
    void HookCallback(Mediora::Action callback) override;

private:
    std::shared_ptr<Mediora::IConsent> inner_;
};
