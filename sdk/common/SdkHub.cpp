#include "sdk/common/SdkHub.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace sdk::common {

namespace {
std::filesystem::path& ProfileFile() {
    static std::filesystem::path file;
    return file;
}
thread_local std::string threadName = "main";
}  // namespace

// One named SDK thread. The main thread hands it a task and waits until it has run.
class SdkHub::Worker {
public:
    explicit Worker(std::string name) : name_(std::move(name)), thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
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
            task_ = nullptr;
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
    eng::Application::SetInternetReachableProvider([this] { return Online(); });
}

SdkHub::~SdkHub() {
    eng::Application::SetInternetReachableProvider(nullptr);
    workers_.clear();
}

SdkHub& SdkHub::Get() { return eng::Runtime::Current().GetSubsystem<SdkHub>(); }

void SdkHub::SetProfileFile(std::filesystem::path file) { ProfileFile() = std::move(file); }

void SdkHub::LoadProfileIfNeeded() {
    if (profileLoaded_) return;
    profileLoaded_ = true;
    std::filesystem::path file = ProfileFile();
    if (file.empty() && runtime_) file = runtime_->contentDir() / "sdk" / "default.json";
    if (file.empty()) return;
    std::ifstream in(file);
    if (!in) {
        if (!ProfileFile().empty()) eng::LogError("SDK profile " + file.string() + " cannot be read; using defaults");
        return;
    }
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::LogError("SDK profile " + file.string() + " is not a JSON object; using defaults");
        return;
    }
    profile_ = std::move(j);
    eng::Log("SDK profile " + file.filename().string());
}

const Json& SdkHub::Profile() {
    LoadProfileIfNeeded();
    return profile_;
}

void SdkHub::SetProfile(Json profile) {
    profileLoaded_ = true;
    profile_ = profile.is_object() ? std::move(profile) : Json::object();
    randoms_.clear();
    steps_.clear();
}

Json SdkHub::Section(std::string_view name) {
    const Json& p = Profile();
    auto it = p.find(name);
    return it != p.end() && it->is_object() ? *it : Json::object();
}

double SdkHub::Now() const { return runtime_ ? runtime_->realtimeSinceStartup() : 0.0; }

bool SdkHub::Online() {
    if (onlineOverride_ >= 0) return onlineOverride_ == 1;
    return Flag(Section("device"), "online", true);
}

void SdkHub::SetOnline(bool online) { onlineOverride_ = online ? 1 : 0; }

void SdkHub::Post(double delay, std::function<void()> fn, std::string_view thread) {
    if (!fn) return;
    double due = Now() + std::max(0.0, delay);
    std::lock_guard lock(mutex_);
    Job job{due, nextSeq_++, std::move(fn), std::string(thread)};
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
    if (it == workers_.end()) it = workers_.emplace(thread, std::make_unique<Worker>(thread)).first;
    it->second->RunAndWait(fn);
}

void SdkHub::Pump() {
    double now = Now();
    uint64_t passStart;
    {
        std::lock_guard lock(mutex_);
        passStart = nextSeq_;
    }
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.seq < passStart; });
            if (it == jobs_.end() || it->due > now + 1e-9) return;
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
    Json line = Json::object();
    line["t"] = std::round(Now() * 1000.0) / 1000.0;
    line["sdk"] = sdk;
    line["kind"] = kind;
    line["name"] = name;
    line["thread"] = ThreadName();
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    std::lock_guard lock(recordMutex_);
    records_[std::string(sdk)].push_back(line);
    if (!runtime_) return;
    auto it = files_.find(sdk);
    if (it == files_.end()) {
        std::error_code ec;
        auto dir = runtime_->dataDir() / "sdk";
        std::filesystem::create_directories(dir, ec);
        it = files_.emplace(std::string(sdk), std::ofstream(dir / (std::string(sdk) + ".jsonl"), std::ios::app)).first;
    }
    // One flushed line per record: a crash loses at most the line being written.
    it->second << line.dump() << '\n';
    it->second.flush();
}

std::vector<Json> SdkHub::Records(std::string_view sdk) const {
    std::lock_guard lock(recordMutex_);
    auto it = records_.find(sdk);
    return it == records_.end() ? std::vector<Json>{} : it->second;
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
    uint32_t seed = static_cast<uint32_t>(Number(Profile(), "seed", 1));
    for (char c : sdk) seed = seed * 31u + static_cast<unsigned char>(c);
    return randoms_.emplace(std::string(sdk), std::mt19937(seed)).first->second;
}

size_t SdkHub::NextStep(const std::string& key) {
    std::lock_guard lock(mutex_);
    return steps_[key]++;
}

std::string SdkHub::ThreadName() { return threadName; }
bool SdkHub::OnWorkerThread() { return threadName != "main"; }

std::string IdTag(std::string_view id) {
    if (id.empty()) return "";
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
bool Flag(const Json& j, std::string_view key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string Text(const Json& j, std::string_view key, std::string_view fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace sdk::common
