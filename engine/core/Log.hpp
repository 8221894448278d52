#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// Plain log lines. Any thread may log; sinks run under one lock.
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

namespace log {
using Sink = std::function<void(LogLevel, const std::string&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
// Whether lines also go to the console (stdout for plain lines, stderr for warnings and errors).
void SetConsole(bool on);
}  // namespace log

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    int sink_;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace eng
