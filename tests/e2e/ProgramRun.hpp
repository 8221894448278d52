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

// Runs the program with the given arguments; returns its exit status. Output goes to `log`.
int RunProgram(const std::string& args, const std::filesystem::path& log);

// A fresh folder for one test's data.
std::filesystem::path FreshDir(const std::string& name);

}  // namespace e2e
