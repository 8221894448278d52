/*
 * Writes each log line to the console, if enabled, and then hands it to the registered sinks in
 * the order they were added. The three log functions go through Emit, which holds one mutex
 * throughout, so lines from different threads don't mix. LogCapture registers a sink that stores
 * lines in shared state for later queries.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <memory>
#include <mutex>

namespace eng {
namespace {
struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<int, log::Sink>> sinks;
    int next = 1;
    bool console = true;
};
Sinks& GetSinks() {
    static Sinks s;
    return s;
}

void Emit(LogLevel level, std::string_view message) {
    auto& s = GetSinks();
    std::string text(message);
    // Still held while the sinks run, so a sink must not log or add or remove sinks: std::mutex is
    // not recursive.
    std::lock_guard lock(s.mutex);
    if (s.console) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "%s\n", text.c_str());
        // Flushing each line keeps it from being lost in the buffer if the process dies.
        std::fflush(out);
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}
}  // namespace

void Log(std::string_view message) { Emit(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Emit(LogLevel::Warning, message); }
void LogError(std::string_view message) { Emit(LogLevel::Error, message); }

namespace log {
int AddSink(Sink sink) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    int id = s.next++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}
// Waits for a running Emit, so the sink is no longer being called when this returns. An unknown id
// does nothing.
void RemoveSink(int id) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}
void SetConsole(bool on) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    s.console = on;
}
}  // namespace log

struct LogCapture::State {
    std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
    // The sink holds the state through its own shared_ptr, not through this object.
    auto st = state_;
    sink_ = log::AddSink([st](LogLevel level, const std::string& text) {
        std::lock_guard lock(st->mutex);
        st->lines.push_back({level, text});
    });
}
LogCapture::~LogCapture() { log::RemoveSink(sink_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(state_->mutex);
    // An empty text matches any line of the given level.
    for (auto& l : state_->lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    for (auto& l : state_->lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(state_->mutex);
    size_t n = 0;
    for (auto& l : state_->lines) n += l.level == level;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace eng
