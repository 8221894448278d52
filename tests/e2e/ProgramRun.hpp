#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace e2e {

// Path of the built program, handed over by CTest.
inline std::string ProgramPath() {
    const char* bin = std::getenv("BRONTIX_BIN");
    return bin ? bin : "";
}

// Every run of the program is cut off after this long, so a hang fails its test. Real-time window runs
// take 10-15 s alone and need the headroom on a loaded machine; the test runner's own limit is 60 s.
inline constexpr int kRunTimeoutSeconds = 50;
// Prefix for a shell command line that ends it (TERM, then KILL) after the timeout; it then exits 124.
std::string TimeoutPrefix();

// Runs the program with the given arguments; returns its exit status (124 after the timeout). Output goes
// to `log`.
int RunProgram(const std::string& args, const std::filesystem::path& log);

// A fresh folder for one test's data.
std::filesystem::path FreshDir(const std::string& name);

}  // namespace e2e
