#include "sdk/common/SdkHub.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"

namespace sdk::common {

namespace {
// Each thread starts out as "main"; only a worker's Loop changes its own copy.
thread_local std::string threadName = "main";
}  // namespace

// One named SDK thread. The main thread hands it a task and waits until it has run.
class SdkHub::Worker {
public:
    // The thread is the last member, so the mutex, condition variable and flags exist before Loop
    // touches them.
    explicit Worker(std::string name) : name_(std::move(name)), thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Keeping only a pointer to the task works because this call blocks until the task is done, so
    // the caller's function outlives its use.
    void RunAndWait(const std::function<void()>& fn) {
        std::unique_lock lock(m_);
        task_ = &fn;
        done_ = false;
        cv_.notify_all();
        cv_.wait(lock, [this] { return done_; });
    }

private:
    void Loop() {
        threadName = name_;
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || task_; });
            if (stop_) return;
            const std::function<void()>* fn = task_;
            // Cleared before the task runs, so the next wait does not pick up the same task again.
            task_ = nullptr;
            // The task runs without the lock, and its exceptions stop here: one leaving a thread's
            // function would end the process, and done_ would never be set for the waiting caller.
            lock.unlock();
            try {
                (*fn)();
            } catch (const std::exception& e) {
                eng::LogError("SDK thread " + name_ + ": " + e.what());
            } catch (...) {
                eng::LogError("SDK thread " + name_ + ": unknown failure");
            }
            lock.lock();
            done_ = true;
            cv_.notify_all();
        }
    }
    std::string name_;
    std::mutex m_;
    std::condition_variable cv_;
    const std::function<void()>* task_ = nullptr;
    bool done_ = false;
    bool stop_ = false;
    std::thread thread_;
};

SdkHub::SdkHub() : runtime_(eng::Runtime::CurrentOrNull()) {
    // The provider captures this hub, so the destructor has to take it back before the object goes
    // away.
    eng::Application::SetInternetReachableProvider([this] { return Online(); });
}

SdkHub::~SdkHub() {
    eng::Application::SetInternetReachableProvider(nullptr);
    // Destroying a worker stops and joins its thread, which happens here while the hub's other
    // members still exist.
    workers_.clear();
}

SdkHub& SdkHub::Get() { return eng::Runtime::Current().GetSubsystem<SdkHub>(); }

void SdkHub::SetProfile(Json profile) {
    SdkProfile::Set(std::move(profile));
    // Dropped generators are seeded again on their next use, so the new profile's seed takes
    // effect.
    randoms_.clear();
    std::lock_guard lock(mutex_);
    steps_.clear();
}

Json SdkHub::Section(std::string_view name) { return SdkProfile::Section(name); }

double SdkHub::Now() const { return runtime_ ? runtime_->realtimeSinceStartup() : 0.0; }

bool SdkHub::Online() {
    // -1 means no override, so the profile decides; SetOnline stores 0 or 1.
    if (onlineOverride_ >= 0) return onlineOverride_ == 1;
    return Flag(Section("device"), "online", true);
}

void SdkHub::SetOnline(bool online) { onlineOverride_ = online ? 1 : 0; }

void SdkHub::Post(double delay, std::function<void()> fn, std::string_view thread) {
    if (!fn) return;
    double due = Now() + std::max(0.0, delay);
    std::lock_guard lock(mutex_);
    Job job{due, nextSeq_++, std::move(fn), std::string(thread)};
    // upper_bound places a job behind those with the same due time: a new 2.0 among 1.0, 2.0, 3.0
    // goes between 2.0 and 3.0, which keeps posting order for ties.
    auto at = std::upper_bound(jobs_.begin(), jobs_.end(), due, [](double d, const Job& j) { return d < j.due; });
    jobs_.insert(at, std::move(job));
}

bool SdkHub::HasPending() const {
    std::lock_guard lock(mutex_);
    return !jobs_.empty();
}

void SdkHub::RunOn(const std::string& thread, const std::function<void()>& fn) {
    if (thread.empty()) {
        fn();
        return;
    }
    auto it = workers_.find(thread);
    // A worker starts on the first job that names it and is kept until the hub is destroyed.
    if (it == workers_.end()) it = workers_.emplace(thread, std::make_unique<Worker>(thread)).first;
    it->second->RunAndWait(fn);
}

void SdkHub::Pump() {
    double now = Now();
    uint64_t passStart;
    {
        std::lock_guard lock(mutex_);
        // Jobs posted during this pass get a number of at least passStart and wait for the next
        // Pump, so a job that reposts itself with no delay cannot keep the loop going forever.
        passStart = nextSeq_;
    }
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.seq < passStart; });
            // The list is sorted by due time, so if the first eligible job is not due, no later
            // one is. The small margin absorbs floating-point rounding in the sum of time and
            // delay.
            if (it == jobs_.end() || it->due > now + 1e-9) return;
            // The job is moved out and the lock released before it runs, because it may call Post,
            // which takes the same mutex.
            job = std::move(*it);
            jobs_.erase(it);
        }
        RunOn(job.thread, job.fn);
    }
}

void SdkHub::Run(eng::FramePhase phase) {
    if (phase == eng::FramePhase::Input) Pump();
}

void SdkHub::Record(std::string_view sdk, std::string_view kind, std::string_view name, Json fields) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["kind"] = kind;
    line["thread"] = ThreadName();
    // Rounded to milliseconds: 1.23456 is written as 1.235.
    line["t"] = std::round(Now() * 1000.0) / 1000.0;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = nlohmann::ordered_json::parse(v.dump());
    SdkJournal::Append(sdk, name, line);
}

std::vector<Json> SdkHub::Records(std::string_view sdk) const {
    std::vector<Json> out;
    for (auto& line : SdkJournal::Read(sdk)) {
        Json j = Json::parse(line.dump());
        // SdkJournal stores the name under "call"; it is copied to "name", which the filtering
        // overload compares.
        j["name"] = j.value("call", "");
        out.push_back(std::move(j));
    }
    return out;
}

std::vector<Json> SdkHub::Records(std::string_view sdk, std::string_view name) const {
    std::vector<Json> out;
    for (auto& r : Records(sdk))
        if (r.value("name", "") == name) out.push_back(r);
    return out;
}

std::mt19937& SdkHub::Random(std::string_view sdk) {
    auto it = randoms_.find(sdk);
    if (it != randoms_.end()) return it->second;
    uint32_t seed = static_cast<uint32_t>(Number(Section("device"), "seed", 1, 0, 4294967295.0));
    // Mixes the SDK's name into the seed, wrapping at 32 bits: seed 1 with "ab" gives 1*31+97 =
    // 128, then 128*31+98 = 4066.
    for (char c : sdk) seed = seed * 31u + static_cast<unsigned char>(c);
    return randoms_.emplace(std::string(sdk), std::mt19937(seed)).first->second;
}

size_t SdkHub::NextStep(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A new key starts at 0, so successive calls return 0, 1, 2.
    return steps_[key]++;
}

std::string SdkHub::ThreadName() { return threadName; }
bool SdkHub::OnWorkerThread() { return threadName != "main"; }

std::string IdTag(std::string_view id) {
    if (id.empty()) return "";
    // 32-bit FNV-1a, printed as "#" and eight hex digits; equal ids give equal tags in every run.
    uint32_t h = 2166136261u;
    for (char c : id) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%08x", h);
    return buf;
}

double Number(const Json& j, std::string_view key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}
double Number(const Json& j, std::string_view key, double fallback, double lo, double hi) {
    double v = Number(j, key, fallback);
    // Written as a positive test so that NaN, which fails every comparison, reaches the clamp. The
    // fallback goes through the same check.
    if (v >= lo && v <= hi) return v;
    double clamped = v > hi ? hi : lo;  // NaN goes low too
    char text[160];
    std::snprintf(text, sizeof text, "SDK profile: \"%.*s\" %g is outside %g..%g; used %g", static_cast<int>(key.size()),
                  key.data(), v, lo, hi, clamped);
    eng::LogWarning(text);
    return clamped;
}
bool Flag(const Json& j, std::string_view key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string Text(const Json& j, std::string_view key, std::string_view fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace sdk::common
