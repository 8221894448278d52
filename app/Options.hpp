#pragma once
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool headlessForced = false;
    int frames = -1;  // run until quit
    std::string dataDir;
    std::string scene;
    std::string screenshot;
    std::string sdkProfile;
    bool autoplay = false;
    int windowWidth = 960;  // --window WxH
    int windowHeight = 540;
    bool help = false;
    std::string error;
};

AppOptions ParseOptions(int argc, char** argv);
