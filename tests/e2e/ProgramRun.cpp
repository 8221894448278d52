/*
 * Builds the shell commands that run the program under a time limit, and the per-process scratch
 * folders the tests work in.
 */
#include "tests/e2e/ProgramRun.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

std::string TimeoutPrefix() { return "timeout -k 5 " + std::to_string(kRunTimeoutSeconds) + " "; }

int RunProgram(const std::string& args, const std::filesystem::path& log) {
    std::string cmd = TimeoutPrefix() + "'" + ProgramPath() + "' " + args + " >'" + log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    // -1 stands for a shell that could not be started or was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("brontix-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace e2e
