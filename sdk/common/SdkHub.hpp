#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Subsystem.hpp"

namespace eng {
class Runtime;
}

namespace sdk::common {

using Json = nlohmann::json;

// Timing of the ad SDK stand-ins, one per runtime: delivery of their work on the frame clock, on
// the main thread or on an SDK's own thread, plus their journal lines and seeded draws. Work meant
// for an SDK's thread runs on a named worker thread while the main thread waits for it, so results
// are deterministic and visible by the end of the frame that delivered them. The script comes
// from SdkProfile, the lines go to SdkJournal.
class SdkHub : public eng::Subsystem {
public:
    SdkHub();
    ~SdkHub() override;

    static SdkHub& Get();

    // Replaces the profile (SdkProfile) and starts this runtime's draws and scripts afresh.
    void SetProfile(Json profile);
    // The profile's section (an object) for one SDK; empty when absent.
    Json Section(std::string_view name);

    // Real seconds since the runtime started (the stepped frame clock headless).
    double Now() const;
    bool Online();
    void SetOnline(bool online);

    // Runs `fn` once `delay` seconds have passed, on the main thread or on the worker thread
    // named `thread` (e.g. "max"). Callable from any thread.
    void Post(double delay, std::function<void()> fn, std::string_view thread = {});
    bool HasPending() const;

    // Appends one journal line (<data>/sdk/<sdk>.jsonl): its kind ("call", "callback"), the thread
    // and the frame-clock time "t" go with the fields.
    void Record(std::string_view sdk, std::string_view kind, std::string_view name, Json fields = Json::object());
    std::vector<Json> Records(std::string_view sdk) const;
    std::vector<Json> Records(std::string_view sdk, std::string_view name) const;

    // A seeded generator per SDK, so one SDK's draws never shift another's.
    std::mt19937& Random(std::string_view sdk);
    // Position in a named profile script; each call moves it on by one.
    size_t NextStep(const std::string& key);

    // Name of the calling thread as records show it: "main" or the worker's name.
    static std::string ThreadName();
    static bool OnWorkerThread();

    void Run(eng::FramePhase phase) override;
    // Delivers what is due now; tests may call it between frames.
    void Pump();

private:
    struct Job {
        double due;
        uint64_t seq;
        std::function<void()> fn;
        std::string thread;
    };
    class Worker;
    void RunOn(const std::string& thread, const std::function<void()>& fn);

    eng::Runtime* runtime_;
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
    uint64_t nextSeq_ = 1;
    std::map<std::string, std::unique_ptr<Worker>, std::less<>> workers_;
    int onlineOverride_ = -1;
    std::map<std::string, std::mt19937, std::less<>> randoms_;
    std::map<std::string, size_t, std::less<>> steps_;
};

// A short stable tag standing for an ad unit id or key in records, so they never hold the id itself.
std::string IdTag(std::string_view id);

// Reads a number, flag or text from a profile object with a default.
double Number(const Json& j, std::string_view key, double fallback);
// A number that must lie in lo..hi: one outside (or not finite) is clamped with a warning naming it.
double Number(const Json& j, std::string_view key, double fallback, double lo, double hi);
bool Flag(const Json& j, std::string_view key, bool fallback);
std::string Text(const Json& j, std::string_view key, std::string_view fallback);

}  // namespace sdk::common
