/*
 * Keeps one full-screen ad, a set of banner strips and a toast, and draws them through the debug
 * panel. Show starts the ad's clock; the ad ends either in Run, when its time is up, or in Close,
 * and both go through Finish, which reports to onClosed. Times come from the hub's clock. The
 * banner map and its order list must hold the same keys.
 */
#include "sdk/common/AdScreen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "engine/render/Screen.hpp"
#include "sdk/common/SdkHub.hpp"

namespace sdk::common {

AdScreen::AdScreen() {
    // The panel's callback holds a raw this, so the screen must stay alive and in place for as
    // long as the panel can call it.
    eng::DebugPanel::Get().Add([this](eng::DebugGui& gui) { Draw(gui); });
}

AdScreen& AdScreen::Get() { return eng::Runtime::Current().GetSubsystem<AdScreen>(); }

bool AdScreen::Show(FullScreen ad) {
    if (active_) return false;
    ad_ = std::move(ad);
    active_ = true;
    shownAt_ = SdkHub::Get().Now();
    // A player who leaves a rewarded ad early closes it halfway through.
    double hold = ad_.rewarded && !ad_.watched ? ad_.duration * 0.5 : ad_.duration;
    // For a 10 second rewarded ad that is not watched through, this is 5 seconds after the start.
    endsAt_ = shownAt_ + hold;
    return true;
}

double AdScreen::Remaining() const {
    if (!active_) return 0;
    // Counts to the full duration, not to endsAt_, so an ad left halfway still has time remaining
    // when it goes.
    return std::max(0.0, shownAt_ + ad_.duration - SdkHub::Get().Now());
}

void AdScreen::Close() {
    if (!active_) return;
    // The small tolerance keeps rounding in the summed times from turning a close at the exact end
    // into an incomplete one.
    Finish(SdkHub::Get().Now() + 1e-9 >= shownAt_ + ad_.duration);
}

void AdScreen::Finish(bool completed) {
    active_ = false;
    // The callback is moved out and active_ cleared before the call, so onClosed can itself Show
    // the next ad without being refused or overwriting the function that is running.
    auto onClosed = std::move(ad_.onClosed);
    ad_.onClosed = nullptr;
    if (onClosed) onClosed(completed);
}

void AdScreen::ShowToast(std::string text, double seconds) {
    toast_ = std::move(text);
    toastUntil_ = SdkHub::Get().Now() + seconds;
}

void AdScreen::Run(eng::FramePhase phase) {
    if (phase == eng::FramePhase::Input && !toast_.empty() && SdkHub::Get().Now() >= toastUntil_) toast_.clear();
    // With closeButton set, time alone does not end the ad; it waits for Close.
    if (phase != eng::FramePhase::Input || !active_ || ad_.closeButton) return;
    if (SdkHub::Get().Now() + 1e-9 >= endsAt_) Finish(!ad_.rewarded || ad_.watched);
}

void AdScreen::SetBanner(const std::string& key, Banner banner) {
    // Setting an existing key keeps its place in the stack but replaces everything else, including
    // visible, which is false unless the caller sets it.
    if (!banners_.count(key)) bannerOrder_.push_back(key);
    banners_[key] = std::move(banner);
}

void AdScreen::SetBannerVisible(const std::string& key, bool visible) {
    auto it = banners_.find(key);
    if (it != banners_.end()) it->second.visible = visible;
}

void AdScreen::RemoveBanner(const std::string& key) {
    banners_.erase(key);
    // Must go along with the map entry: VisibleBanners and Draw look keys up with at(), which
    // throws for a missing one.
    std::erase(bannerOrder_, key);
}

bool AdScreen::BannerVisible(const std::string& key) const {
    auto it = banners_.find(key);
    return it != banners_.end() && it->second.visible;
}

std::vector<std::string> AdScreen::VisibleBanners() const {
    std::vector<std::string> out;
    for (auto& k : bannerOrder_)
        if (banners_.at(k).visible) out.push_back(k);
    return out;
}

void AdScreen::Draw(eng::DebugGui& gui) {
    float w = static_cast<float>(eng::Screen::width());
    float h = static_cast<float>(eng::Screen::height());
    eng::DebugStyle big;
    big.fontSize = std::max(14, static_cast<int>(h / 14));
    big.bold = true;
    eng::DebugStyle small = big;
    small.fontSize = std::max(12, static_cast<int>(h / 24));
    small.bold = false;
    // Banners share the bottom edge; later ones stack upwards.
    float y = h;
    for (auto& key : bannerOrder_) {
        const Banner& b = banners_.at(key);
        if (!b.visible) continue;
        // On a 720 high screen, two visible strips of 50 start at 670 and 620; hidden ones take no
        // room.
        y -= b.height;
        gui.Box({0, y, w, b.height}, eng::Color(0.15f, 0.35f, 0.75f, 0.95f));
        eng::DebugStyle bs = small;
        bs.fontSize = std::max(10, static_cast<int>(b.height * 0.4f));
        gui.Label({0, y, w, b.height}, "Test banner - " + b.network + (b.label.empty() ? "" : " - " + b.label), bs);
    }
    if (!toast_.empty()) {
        gui.Box({w * 0.25f, h * 0.8f - 10, w * 0.5f, h * 0.08f}, eng::Color(0.2f, 0.2f, 0.2f, 0.9f));
        gui.Label({w * 0.25f, h * 0.8f - 10, w * 0.5f, h * 0.08f}, toast_, small);
    }
    // The ad is drawn last, so it covers the banners and the toast.
    if (!active_) return;
    gui.Box({0, 0, w, h}, eng::Color(0.08f, 0.08f, 0.1f, 0.97f));
    gui.Box({w * 0.1f, h * 0.12f, w * 0.8f, h * 0.6f}, eng::Color(0.9f, 0.55f, 0.1f, 1.f));
    gui.Label({0, h * 0.18f, w, h * 0.12f}, "TEST AD", big);
    gui.Label({0, h * 0.32f, w, h * 0.08f}, ad_.format + " - " + ad_.network, small);
    gui.Label({0, h * 0.42f, w, h * 0.08f}, "placement: " + (ad_.placement.empty() ? "-" : ad_.placement), small);
    double left = Remaining();
    char buf[32];
    // Rounded up, so 4.2 seconds left reads 5 and the count does not show 0 while time remains.
    std::snprintf(buf, sizeof buf, "%.0f", std::ceil(left));
    if (left > 0) gui.Label({0, h * 0.55f, w, h * 0.1f}, buf, big);
    // The close button comes once the ad has run its time (a rewarded ad may be left earlier, unrewarded).
    if ((left <= 0 || ad_.rewarded) && gui.Button({w * 0.82f, h * 0.02f, w * 0.16f, h * 0.08f}, "Close", small))
        Close();
}

}  // namespace sdk::common
