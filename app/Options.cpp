/*
 * Turns the command line into one AppOptions value, which main reads to set up and run the game.
 * Arguments are taken left to right, and a flag that needs a value consumes the next argument too.
 * Nothing is thrown or printed for bad input: the first problem is put into the error field, which
 * ends the loop. Checks that involve two options wait until the loop is done.
 */
#include <cstdio>
#include "app/Options.hpp"

#include <charconv>
#include <cstring>

AppOptions ParseOptions(int argc, char** argv) {
    AppOptions o;
    // Takes i by reference, so the loop's own ++i then lands on the next flag. The value is not
    // inspected: "--scene --headless" gives a scene named "--headless".
    auto value = [&](int& i, const char* flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            o.error = std::string(flag) + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        std::string a = argv[i];
        // main recomputes headless from headlessForced and the display, so headlessForced is what
        // carries the request.
        if (a == "--headless") o.headless = o.headlessForced = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--stepped-clock") o.steppedClock = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (auto v = value(i, "--frames")) {
                int n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // p must reach the end, so "12x" is refused, as are an empty value and one too
                // large for int. Zero is accepted.
                if (ec != std::errc() || p != v->data() + v->size() || n < 0) o.error = "--frames needs a number";
                else o.frames = n;
            }
        } else if (a == "--screenshot-every") {
            if (auto v = value(i, "--screenshot-every")) {
                int n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // Zero is the field's "off" value, and the frame loop divides by K.
                if (ec != std::errc() || p != v->data() + v->size() || n < 1) o.error = "--screenshot-every needs a number from 1";
                else o.screenshotEvery = n;
            }
        } else if (a == "--autoplay-levels") {
            if (auto v = value(i, "--autoplay-levels")) {
                int n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                if (ec != std::errc() || p != v->data() + v->size() || n < 1) o.error = "--autoplay-levels needs a number from 1";
                else o.autoplayLevels = n;
            }
        } else if (a == "--mode") {
            if (auto v = value(i, "--mode")) {
                if (*v != "Track" && *v != "Ramp") o.error = "--mode needs Track or Ramp";
                else o.mode = *v;
            }
        } else if (a == "--level") {
            if (auto v = value(i, "--level")) {
                int n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // Only the lower bound is checked here; main compares with the mode's level count
                // and subtracts 1 for the index.
                if (ec != std::errc() || p != v->data() + v->size() || n < 1) o.error = "--level needs a number from 1";
                else o.level = n;
            }
        } else if (a == "--data-dir") {
            if (auto v = value(i, "--data-dir")) o.dataDir = *v;
        } else if (a == "--scene") {
            if (auto v = value(i, "--scene")) o.scene = *v;
        } else if (a == "--screenshot") {
            if (auto v = value(i, "--screenshot")) o.screenshot = *v;
        } else if (a == "--window") {
            if (auto v = value(i, "--window")) {
                int w = 0, h = 0;
                char x = 0;
                auto [p1, e1] = std::from_chars(v->data(), v->data() + v->size(), w);
                if (e1 == std::errc() && p1 < v->data() + v->size()) x = *p1;
                // For "960x540" p1 stops at the x and the height is read from the 5. For "960" x
                // stays 0, so nothing is skipped past the end and the empty rest fails to parse.
                auto [p2, e2] = std::from_chars(p1 + (x ? 1 : 0), v->data() + v->size(), h);
                if (e1 != std::errc() || e2 != std::errc() || x != 'x' || p2 != v->data() + v->size() || w < 64 ||
                    h < 64 || w > 8192 || h > 8192)
                    o.error = "--window needs a size like 960x540";
                else {
                    o.windowWidth = w;
                    o.windowHeight = h;
                }
            }
        } else if (a == "--mouse-hold") {
            if (auto v = value(i, "--mouse-hold")) {
                AppOptions::MouseHold m;
                // X and Y are fractions from 0 to 1, and TO must come after FROM, so press and
                // release fall on different frames.
                if (std::sscanf(v->c_str(), "%f,%f,%d,%d", &m.x, &m.y, &m.from, &m.to) != 4 || m.x < 0 || m.x > 1 ||
                    m.y < 0 || m.y > 1 || m.from < 0 || m.to <= m.from)
                    o.error = "--mouse-hold needs X,Y,FROM,TO";
                else
                    o.mouseHolds.push_back(m);
            }
        } else if (a == "--key-hold") {
            if (auto v = value(i, "--key-hold")) {
                AppOptions::KeyHold k;
                char key[8] = {};
                // At most 7 characters are read, leaving room in key for the terminating zero.
                bool ok = std::sscanf(v->c_str(), "%7[A-Za-z0-9],%d,%d", key, &k.from, &k.to) == 3 && k.from >= 0 &&
                          k.to > k.from;
                bool space = std::strcmp(key, "Space") == 0;
                if (!ok || (std::strlen(key) != 1 && !space))
                    o.error = "--key-hold needs KEY,FROM,TO (a letter, a digit or Space)";
                else {
                    // 'w' is stored as 'W' and '5' stays '5'; KeyHolds in main computes key codes
                    // from '0' and 'A'.
                    k.letter = space ? ' ' : static_cast<char>(key[0] >= 'a' ? key[0] - 'a' + 'A' : key[0]);
                    o.keyHolds.push_back(k);
                }
            }
        } else if (a == "--sdk-profile") {
            if (auto v = value(i, "--sdk-profile")) o.sdkProfile = *v;
        } else {
            o.error = "unknown option " + a;
        }
    }
    // Checked after the loop because the flags may come in either order. The shot is taken on the
    // last frame, which needs a known frame count.
    if (o.error.empty() && !o.screenshot.empty() && o.frames < 0) o.error = "--screenshot needs --frames N";
    if (o.error.empty() && o.screenshotEvery > 0 && o.screenshot.empty()) o.error = "--screenshot-every needs --screenshot FILE";
    return o;
}
