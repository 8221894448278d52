#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

// The driving HUD in a real window: the gas button held with the mouse drives the car, and the
// HUD is drawn over the track.
TEST(DriveTestWindow, GasButtonHeldWithTheMouseDrivesTheCar) {
    auto dir = e2e::FreshDir("drive-window");
    // The gas button sits 190 px from the right and bottom edges of a 1920 x 1080 layout.
    auto run = e2e::ShootOnDisplay("--scene DriveTest --frames 200 --window 1280x720 --mouse-hold 0.901,0.824,20,199", dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    std::smatch m;
    const std::string& text = run.log;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("DriveTest car travelled (\\d+) m, speed (\\d+) km/h"))) << text;
    EXPECT_GT(std::stoi(m[1]), 10);
    EXPECT_GT(std::stoi(m[2]), 30);

    const e2e::Png& png = run.png;
    ASSERT_EQ(png.width, 1280);
    std::uint8_t p[3] = {};
    png.Pixel(1280 - 127, 720 - 160, p);  // the gas pad: green over the road
    EXPECT_GT(p[1], p[0] + 10);
    EXPECT_GT(p[1], p[2] + 10);
    std::filesystem::remove_all(dir);
}

namespace {

// The numbers the DriveTest driver logs when the run ends.
struct DriveReport {
    bool found = false;
    float dent = 0;
    int skidMarks = 0;
    float squeal = 0;
};
DriveReport ReadReport(const std::string& log) {
    DriveReport r;
    std::smatch m;
    if (!std::regex_search(log, m,
                           std::regex("DriveTest car dent ([0-9.]+) m, skid marks (\\d+), loudest squeal ([0-9.]+)")))
        return r;
    r.found = true;
    r.dent = std::stof(m[1]);
    r.skidMarks = std::stoi(m[2]);
    r.squeal = std::stof(m[3]);
    return r;
}

}  // namespace

// Full gas, then a hard left into the wall beside the runway, on the stepped clock so the drive is
// the same on any machine: the turn squeals and leaves skid marks, the hit dents the body (read back
// from the car's meshes when the run ends) and gives the crash pulse.
TEST(DriveTestWindow, AHardTurnSquealsAndLeavesSkidMarksAndTheWallDentsTheCar) {
    auto dir = e2e::FreshDir("drive-crash");
    auto run = e2e::ShootOnDisplay(
        "--scene DriveTest --stepped-clock --frames 360 --window 480x270 --key-hold W,60,359 --key-hold A,200,250",
        dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    DriveReport report = ReadReport(run.log);
    ASSERT_TRUE(report.found) << run.log;
    EXPECT_GT(report.skidMarks, 20) << run.log;
    EXPECT_GT(report.squeal, 0.1f) << run.log;
    EXPECT_GT(report.dent, 0.1f) << run.log;
    EXPECT_NE(run.log.find("Haptics: pulse (car crash)"), std::string::npos) << run.log;
    EXPECT_EQ(run.png.width, 480);
    std::filesystem::remove_all(dir);
}

namespace {

// One stretch of the recorded sound: its loudness and the pitch of its strongest low tone.
struct SoundWindow {
    double time = 0;     // seconds from the start of the recording
    double rms = 0;
    double pitch = 0;    // Hz; 0 when nothing repeats
    double clarity = 0;  // how well the stretch matches itself one period later, 0..1
};

// Pitch by autocorrelation over 0.1 s windows of the mono mix, after an 8-fold box decimation that
// keeps the engine's low tones and drops squeal and hiss. The search runs over 40..120 Hz; of the
// lags that match nearly as well as the best, the shortest wins, so a tone is not read an octave low.
std::vector<SoundWindow> Analyse(const std::vector<float>& stereo, int rate) {
    const int factor = 8;
    const double low = double(rate) / factor;
    std::vector<double> x;
    for (size_t i = 0; i + 2 * factor <= stereo.size(); i += 2 * factor) {
        double sum = 0;
        for (int k = 0; k < factor; ++k) sum += stereo[i + 2 * k] + stereo[i + 2 * k + 1];
        x.push_back(sum / (2 * factor));
    }
    const int length = int(low * 0.1), hop = int(low * 0.05);
    const int minLag = int(low / 120), maxLag = int(low / 40) + 1;
    std::vector<SoundWindow> out;
    for (int start = 0; start + length + maxLag <= int(x.size()); start += hop) {
        SoundWindow w;
        w.time = start / low;
        double mean = 0;
        for (int i = 0; i < length + maxLag; ++i) mean += x[size_t(start + i)];
        mean /= length + maxLag;
        auto at = [&](int i) { return x[size_t(start + i)] - mean; };
        double energy = 0;
        for (int i = 0; i < length; ++i) energy += at(i) * at(i);
        w.rms = std::sqrt(energy / length);
        std::vector<double> r(size_t(maxLag + 1), 0.0);
        double best = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double xy = 0, yy = 0;
            for (int i = 0; i < length; ++i) xy += at(i) * at(i + lag), yy += at(i + lag) * at(i + lag);
            r[size_t(lag)] = energy > 0 && yy > 0 ? xy / std::sqrt(energy * yy) : 0;
            best = std::max(best, r[size_t(lag)]);
        }
        for (int lag = minLag + 1; lag < maxLag && best > 0.3; ++lag) {
            double c = r[size_t(lag)];
            if (c < 0.9 * best || c < r[size_t(lag - 1)] || c < r[size_t(lag + 1)]) continue;
            double a = r[size_t(lag - 1)], b = r[size_t(lag + 1)];
            double shift = (a - b) / (2 * (a - 2 * c + b));  // the peak between the lags
            w.pitch = low / (lag + (std::isfinite(shift) ? std::clamp(shift, -0.5, 0.5) : 0));
            w.clarity = c;
            break;
        }
        out.push_back(w);
    }
    // A lone window read an octave off is replaced by the middle of it and its neighbours.
    std::vector<SoundWindow> smooth = out;
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        double p[3] = {out[i - 1].pitch, out[i].pitch, out[i + 1].pitch};
        std::sort(p, p + 3);
        if (out[i - 1].pitch > 0 && out[i + 1].pitch > 0) smooth[i].pitch = p[1];
    }
    return smooth;
}

std::vector<float> ReadFloats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> data;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) data.push_back(v);
    return data;
}

}  // namespace

// The engine heard through SDL's disk driver: full gas from rest, the handbrake to a stop, then the
// engine switched off (I). The tone's pitch climbs with the revs in first gear and falls back when
// second comes in; after the engine stops, the car is silent.
TEST(DriveTestWindow, TheEngineToneRisesThroughAGearDropsAtTheShiftAndStopsWithTheEngine) {
    auto dir = e2e::FreshDir("drive-sound");
    auto pcm = dir / "sound.raw";
    auto run = e2e::ShootOnDisplay("--scene DriveTest --stepped-clock --frames 570 --window 320x180 --key-hold W,90,300 "
                                   "--key-hold S,300,340 --key-hold Space,300,440 --key-hold I,450,455",
                                   dir, "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + pcm.string() + "'");
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.log, m, std::regex("Audio out: disk, (\\d+) Hz"))) << run.log;
    const int rate = std::stoi(m[1]);
    std::vector<SoundWindow> windows = Analyse(ReadFloats(pcm), rate);
    std::ostringstream trace;
    for (const auto& w : windows)
        trace << w.time << " s: rms " << w.rms << ", " << w.pitch << " Hz (" << w.clarity << ")\n";
    ASSERT_GT(windows.size(), 100u) << run.log;

    // In one stretch of clear engine tone: a climb of at least 30 % over a second or more (first
    // gear; the start-up clip is shorter), a fall of at least 8 % within 1.5 s after its top (the
    // shift), then a climb again from the bottom of that fall (second gear, not a lift off the gas).
    auto clear = [](const SoundWindow& w) { return w.clarity >= 0.6 && w.pitch > 0; };
    bool gearThenShift = false;
    for (size_t begin = 0; begin < windows.size() && !gearThenShift;) {
        size_t end = begin;
        while (end < windows.size() && clear(windows[end])) ++end;
        for (size_t j = begin; j < end && !gearThenShift; ++j) {
            double lowest = 1e9;
            for (size_t i = begin; i < j && windows[j].time - windows[i].time >= 1.0; ++i)
                lowest = std::min(lowest, windows[i].pitch);
            if (windows[j].pitch < 1.3 * lowest) continue;
            for (size_t k = j + 1; k < end && windows[k].time - windows[j].time <= 1.5 && !gearThenShift; ++k) {
                if (windows[k].pitch > 0.92 * windows[j].pitch) continue;
                for (size_t l = k + 1; l < end && !gearThenShift; ++l)
                    gearThenShift = windows[l].pitch >= 1.05 * windows[k].pitch;
            }
        }
        begin = end + 1;
    }
    EXPECT_TRUE(gearThenShift) << trace.str();

    // The engine was switched off with the car at rest: the recording ends in more than a second of
    // silence (the run goes on for two seconds after the switch).
    size_t tail = 0;
    while (tail < windows.size() && windows[windows.size() - 1 - tail].rms < 1e-3) ++tail;
    EXPECT_GE(tail, 24u) << trace.str();
    std::filesystem::remove_all(dir);
}
