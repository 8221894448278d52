/*
 * Answers application-wide queries: quit state and the data path come from the current Runtime,
 * while the frame rate and the reachability provider are kept in file-level variables.
 */
#include "engine/core/Application.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {
namespace {
// Stays -1 until SetTargetFrameRate is called, which stores its argument as given.
int frameRate = -1;
std::function<bool()> reachable;
}
void Application::Quit() { Runtime::Current().RequestQuit(); }
bool Application::isQuitting() { return Runtime::Current().QuitRequested(); }
std::string Application::persistentDataPath() { return Runtime::Current().dataDir().string(); }
std::string Application::identifier() { return "com.brontix.stunts"; }
std::string Application::version() { return "1.0.0"; }
int Application::targetFrameRate() { return frameRate; }
void Application::SetTargetFrameRate(int fps) { frameRate = fps; }
// Opening links is left to the person: the link is logged, never run as a command.
void Application::OpenURL(const std::string& url) { Log("Open URL: " + url); }
// Calling an empty std::function throws, so the answer is false while no provider is set.
bool Application::internetReachable() { return reachable ? reachable() : false; }
void Application::SetInternetReachableProvider(std::function<bool()> provider) { reachable = std::move(provider); }
}  // namespace eng
