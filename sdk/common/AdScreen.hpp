#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Subsystem.hpp"

namespace eng {
class DebugGui;
}

namespace sdk::common {

// What the stand-in ads put on the screen: one full-screen test ad at a time and banner strips
// at the bottom. Drawn over the game on the debug panel (ImGui in the window, recorded headless).
class AdScreen : public eng::Subsystem {
public:
    struct FullScreen {
        std::string format;     // "Interstitial", "Rewarded", "App Open"
        std::string network;
        std::string placement;
        double duration = 5;
        bool rewarded = false;
        bool watched = true;       // rewarded: the player stays to the end
        bool closeButton = false;  // wait for the player's "Close" instead of closing at the end
        // Runs on the main thread when the ad leaves the screen; true when it was watched to the end.
        std::function<void(bool completed)> onClosed;
    };
    struct Banner {
        std::string network;
        std::string label;
        bool visible = false;
        float height = 50;
    };

    AdScreen();
    static AdScreen& Get();

    // False (and nothing shown) while another full-screen ad holds the screen.
    bool Show(FullScreen ad);
    bool showing() const { return active_; }
    const FullScreen* current() const { return active_ ? &ad_ : nullptr; }
    double Remaining() const;
    // Ends the shown ad now, as the player's close would (completed when its time is up).
    void Close();

    void SetBanner(const std::string& key, Banner banner);
    void SetBannerVisible(const std::string& key, bool visible);
    void RemoveBanner(const std::string& key);
    bool BannerVisible(const std::string& key) const;
    std::vector<std::string> VisibleBanners() const;

    // A short message over the game (the platform's toast).
    void ShowToast(std::string text, double seconds);
    const std::string& toast() const { return toast_; }

    void Run(eng::FramePhase phase) override;
    void Draw(eng::DebugGui& gui);

private:
    void Finish(bool completed);
    bool active_ = false;
    FullScreen ad_;
    double shownAt_ = 0;
    double endsAt_ = 0;
    std::map<std::string, Banner> banners_;
    std::vector<std::string> bannerOrder_;
    std::string toast_;
    double toastUntil_ = 0;
};

}  // namespace sdk::common
