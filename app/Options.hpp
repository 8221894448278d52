#pragma once
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool headlessForced = false;
    int frames = -1;  // run until quit
    std::string dataDir;
    std::string scene;
    std::string screenshot;
    // --screenshot-every K: besides the last frame, every K-th frame to FILE with the frame number
    // added to its name (shot-0450.png), to page through a run.
    int screenshotEvery = 0;
    std::string sdkProfile;
    bool autoplay = false;
    int autoplayLevels = 1;  // --autoplay-levels K: the automated player plays K levels in a row
    // --stepped-clock: a window run whose frames are each 1/60 s of game time, so frame-numbered
    // inputs give the same drive on a slow machine as on a fast one.
    bool steppedClock = false;
    std::string mode;  // --mode Track|Ramp, for the track scene
    int level = 0;     // --level N, counted from 1; 0: not given
    int windowWidth = 960;  // --window WxH
    int windowHeight = 540;
    // --mouse-hold X,Y,FROM,TO (repeatable): the left button held at (X, Y) (fractions of the window,
    // top left 0,0) from frame FROM to frame TO, as a player's finger on a button would.
    struct MouseHold {
        float x = 0, y = 0;
        int from = -1, to = -1;
    };
    std::vector<MouseHold> mouseHolds;
    // --key-hold KEY,FROM,TO (repeatable): the key (a letter A-Z, or Space) held down from frame FROM to
    // frame TO.
    struct KeyHold {
        char letter = 0;  // ' ' for Space
        int from = -1, to = -1;
    };
    std::vector<KeyHold> keyHolds;
    bool help = false;
    std::string error;
};

AppOptions ParseOptions(int argc, char** argv);
