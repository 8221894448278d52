#pragma once
#include <functional>
#include <string>

namespace eng {

struct Application {
    // Ends the run after the current frame; the quit event is raised first.
    static void Quit();
    static bool isQuitting();
    static std::string persistentDataPath();
    static std::string identifier();
    static std::string version();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isMobilePlatform() { return false; }
    // The screen's sleep timeout in seconds; neverSleep keeps it on (a desktop window ignores it).
    static constexpr int neverSleep = -1;
    static inline int sleepTimeout = 0;
    static void OpenURL(const std::string& url);
    // False unless a device layer (the SDK stand-ins) answers it.
    static bool internetReachable();
    static void SetInternetReachableProvider(std::function<bool()> provider);
};

}  // namespace eng
