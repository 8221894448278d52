/*
 * Simulates the dependency check: the outcome and delay are read from the profile at the call, and
 * a posted callback completes the returned task later. One table of names serves both directions,
 * turning profile text into a status and a status into journal text.
 */
#include "sdk/firebase/FirebaseApp.hpp"

#include <array>
#include <string>

#include "engine/core/Log.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"

namespace sdk::firebase {
namespace {
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (auto& [s, name] : kNames)
        if (s == status) return name;
    return "UnavailableOther";
}

Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    // The task completes only when a runtime pumps the queue, so the queue is attached first.
    common::MainThreadQueue::Attach();
    auto section = common::SdkProfile::Section("firebase");
    auto name = common::Value<std::string>(section, "dependencyStatus", "Available");
    DependencyStatus status = DependencyStatus::UnavailableOther;
    bool known = false;
    // The match is exact, including case: "available" is unknown and gives UnavailableOther with a
    // warning. A value that is not text has already become "Available" through the fallback.
    for (auto& [s, n] : kNames)
        if (n == name) status = s, known = true;
    if (!known)
        eng::LogWarning("Firebase stand-in: unknown dependencyStatus \"" + name +
                        "\", using UnavailableOther");
    double latency = common::Value(section, "dependencyCheckSeconds", 0.5);

    Task<DependencyStatus> task;
    // The callback holds its own copy of the task, so this relies on copies sharing one state.
    // Even with a delay of 0 the result arrives from the queue and not inside this call.
    common::MainThreadQueue::Post(
        [task, status]() mutable {
            common::SdkJournal::Append("firebase_app", "checkAndFixDependencies",
                                       {{"status", std::string(DependencyStatusName(status))}});
            task.SetResult(status);
        },
        latency);
    return task;
}

}  // namespace sdk::firebase
