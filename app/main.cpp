#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/Options.hpp"
#include "content/Boot.hpp"
#include "content/Content.hpp"
#include "content/frontend/HomeAutoPlayer.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/backend/Window.hpp"
#include "engine/backend/WindowBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/DataFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "sdk/firebase/CrashlyticsReporter.hpp"

namespace {

// Headless time: exactly one 60 Hz frame per step, so runs are repeatable.
class SteppedClock : public eng::Clock {
public:
    double Now() const override { return frames_ / 60.0; }
    void Tick() { ++frames_; }

private:
    long frames_ = 0;
};

// A stop asked for by the system (Ctrl-C, kill, a closed terminal) ends the run the normal way, so the
// quit event still saves everything.
std::atomic<bool> stopSignalled{false};
extern "C" void OnStopSignal(int) { stopSignalled = true; }
void InstallStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

const char* kUsage =
    "usage: brontix [--headless] [--frames N] [--data-dir DIR] [--scene NAME] [--screenshot FILE] [--screenshot-every K]\n"
    "               [--sdk-profile FILE] [--autoplay] [--autoplay-levels K] [--window WxH] [--mouse-hold X,Y,FROM,TO]...\n"
    "               [--key-hold KEY,FROM,TO]... [--stepped-clock] [--mode Track|Ramp] [--level N]\n";

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// Sleeps off what is left of the frame; vsync usually has used it up already.
class FramePacer {
public:
    void Wait() {
        int fps = eng::Application::targetFrameRate();
        auto frame = std::chrono::microseconds(1000000 / (fps > 0 ? fps : 60));
        auto now = std::chrono::steady_clock::now();
        next_ = std::max(next_ + frame, now - frame);  // never race to catch up after a stall
        std::this_thread::sleep_until(next_);
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// Presses and releases the keys the command line holds, at the start of their frames.
class KeyHolds {
public:
    explicit KeyHolds(const std::vector<AppOptions::KeyHold>& holds) : holds_(holds) {}
    void Frame(int frame) {
        for (const auto& h : holds_) {
            auto key = h.letter == ' '   ? eng::KeyCode::Space
                       : h.letter <= '9' ? static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Alpha0) + (h.letter - '0'))
                                         : static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::A) + (h.letter - 'A'));
            if (frame == h.from) driver_.KeyDown(key);
            if (frame == h.to) driver_.KeyUp(key);
        }
    }

private:
    const std::vector<AppOptions::KeyHold>& holds_;
    eng::InputDriver driver_;
};

void RunHeadless(eng::Runtime& runtime, const AppOptions& options, SteppedClock& clock) {
    FramePacer pacer;
    KeyHolds keys(options.keyHolds);
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        keys.Frame(frame);
        clock.Tick();
        runtime.Frame();
        if (runtime.QuitRequested() || stopSignalled) break;
        if (options.frames < 0) pacer.Wait();  // real-time pacing without a frame budget
    }
}

std::optional<std::filesystem::file_time_type> WrittenAt(const std::filesystem::path& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return t;
}

// shot.png at frame 450 -> shot-0450.png
std::filesystem::path NumberedShot(const std::filesystem::path& file, int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "-%04d", frame);
    return file.parent_path() / (file.stem().string() + number + file.extension().string());
}

// Real time drives the frame, or with a stepped clock each frame is 1/60 s of game time however long
// it takes to draw; returns false when the screenshot was asked for and not written.
bool RunWindowed(eng::Runtime& runtime, const AppOptions& options, eng::backend::WindowBackend& backend,
                 SteppedClock* stepped) {
    FramePacer pacer;
    bool shot = options.screenshot.empty();
    auto before = shot ? std::nullopt : WrittenAt(options.screenshot);
    KeyHolds keys(options.keyHolds);
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        keys.Frame(frame);
        for (const auto& hold : options.mouseHolds)
            if (frame == hold.from || frame == hold.to) backend.InjectMouseButton(hold.x, hold.y, frame == hold.from);
        backend.BeginFrame();
        bool last = frame + 1 == options.frames;
        if (!shot && last) backend.CaptureScreenshot(options.screenshot);
        else if (options.screenshotEvery > 0 && frame % options.screenshotEvery == 0)
            backend.CaptureScreenshot(NumberedShot(options.screenshot, frame));
        if (stepped) stepped->Tick();
        runtime.Frame();
        if (!shot && last) {
            auto after = WrittenAt(options.screenshot);
            shot = after && after != before;
        }
        backend.Present();
        if (runtime.QuitRequested() || stopSignalled) break;
        pacer.Wait();
    }
    if (!shot) eng::LogError("No screenshot was written to " + options.screenshot);
    return shot;
}

// "2027-01-05T04:50:12Z brontix 0.1.0 --headless --scene Track"
std::string RunHeader(int argc, char** argv) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string line = std::string(date) + " brontix " + BRONTIX_VERSION;
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options = ParseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "brontix: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    options.headless = options.headlessForced || !HasDisplay();

    // The window opens first: when it cannot, the run goes on headless on the stepped clock.
    std::unique_ptr<eng::backend::Window> window;
    if (!options.headless) {
        eng::backend::WindowSettings ws;
        ws.width = options.windowWidth;
        ws.height = options.windowHeight;
        window = eng::backend::Window::Open(ws);
        if (!window) {
            eng::LogWarning("Running headless");
            options.headless = true;
        }
    }

    SteppedClock* stepped = nullptr;
    eng::RuntimeOptions ro;
    if (options.headless || options.steppedClock) {
        auto clock = std::make_unique<SteppedClock>();
        stepped = clock.get();
        ro.clock = std::move(clock);
    }  // else the runtime's system clock
    if (!options.dataDir.empty()) ro.dataDir = options.dataDir;
    ro.headless = options.headless;

    content::RegisterScenes();
    eng::Runtime runtime(std::move(ro));
    if (runtime.prefs().folderInUse()) {
        std::fprintf(stderr, "brontix: another instance of the game is using the data folder %s; stopping\n",
                     runtime.dataDir().c_str());
        return 1;
    }

    // Log lines also go to a capped file in the data folder; each run starts with when, what and how.
    eng::CappedFile logFile(runtime.dataDir() / "brontix.log");
    logFile.AppendLine(RunHeader(argc, argv));
    int sink = eng::log::AddSink([&logFile](eng::LogLevel, const std::string& text) { logFile.AppendLine(text); });

    InstallStopHandlers();
    std::unique_ptr<eng::backend::WindowBackend> backend;
    if (window) backend = std::make_unique<eng::backend::WindowBackend>(runtime, std::move(window));

    // The SDK stand-ins follow the chosen profile, else the content's default one.
    std::string profileWhy;
    bool profileRead = sdk::common::SdkProfile::Load(
        options.sdkProfile.empty() ? runtime.contentDir() / "sdk" / "default.json" : std::filesystem::path(options.sdkProfile),
        &profileWhy);
    sdk::common::SdkHub::Get();  // the stand-in device (its network reachability) is up before the first scene
    sdk::crash::CrashReporter::Install(std::make_shared<sdk::firebase::CrashlyticsReporter>());
    content::Install();
    int status = 0;
    // A profile or level the user asked for and cannot have stops the run: playing another would mislead.
    if (!profileRead && !options.sdkProfile.empty()) {
        std::fprintf(stderr, "--sdk-profile %s: %s\n", options.sdkProfile.c_str(), profileWhy.c_str());
        status = 2;
    }
    const int levelCount = static_cast<int>(content::TrackLevelDescriptions(
        options.mode == "Ramp" ? BrontixMode::Ramp : BrontixMode::Track).size());
    if (status == 0 && options.level > levelCount) {
        std::fprintf(stderr, "--level %d: the %s mode has levels 1 to %d\n", options.level,
                     options.mode == "Ramp" ? "Ramp" : "Track", levelCount);
        status = 2;
    }
    // The track scene starts the level the command line names.
    TrackGamePlay::gameMode = options.mode == "Ramp" ? BrontixMode::Ramp : BrontixMode::Track;
    if (options.level > 0)
        (TrackGamePlay::gameMode == BrontixMode::Ramp ? TrackGamePlay::rampLevelIndex : TrackGamePlay::trackLevelIndex) =
            options.level - 1;
    content::TrackAutoPlayer::enabled = options.autoplay;
    content::TrackAutoPlayer::levels = options.autoplayLevels;
    if (status != 0) {
        // the reason is printed above
    } else if (!options.scene.empty()) {
        if (!eng::SceneManager::Has(options.scene)) {
            eng::LogError("No scene named " + options.scene);
            status = 2;
        } else {
            content::StartScene(runtime, options.scene);
        }
    } else {
        runtime.LoadScene(0);
        if (options.autoplay) {
            // The main road from home; the track scene's player hands over at the finish.
            auto* player = eng::SceneObject::Create("HomeAutoPlayer");
            player->AddComponent<content::HomeAutoPlayer>();
            eng::DontDestroyOnLoad(player);
            content::TrackAutoPlayer::stayAtEnd = true;
        }
    }

    if (status == 0) {
        // Nobody sees a headless run that takes no image: its cameras do not draw.
        if (!backend && options.screenshot.empty())
            runtime.GetSubsystem<eng::RenderSystem>().SetDrawPolicy(eng::RenderSystem::DrawPolicy::OnlyForImages);
        if (backend) {
            if (!RunWindowed(runtime, options, *backend, options.steppedClock ? stepped : nullptr)) status = 1;
        } else {
            if (!options.screenshot.empty()) {
                eng::LogError("A screenshot needs a window; no display here, none will be written");
                status = 1;
            }
            RunHeadless(runtime, options, *stepped);
        }
        runtime.RaiseQuit();
        if (options.autoplay && options.scene == "Track" && !content::TrackAutoPlayer::finished) {
            eng::LogError("The automated run ended before the finish");
            status = 1;
        }
        if (options.autoplay && options.scene.empty() && !content::HomeAutoPlayer::homeAgain) {
            eng::LogError("The automated run ended before it was home again");
            status = 1;
        }
        // A record that did not reach the disk is a failed run, after the store's own error line.
        if (runtime.prefs().unsaved()) {
            eng::LogError("The game's data was not saved on quit");
            if (status == 0) status = 1;
        }
    }
    backend.reset();
    eng::log::RemoveSink(sink);
    return status;
}
