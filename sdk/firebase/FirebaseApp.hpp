#pragma once
#include <string_view>

#include "sdk/firebase/Task.hpp"

namespace sdk::firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

// The Firebase application. The profile's "firebase" section scripts the dependency check:
// "dependencyStatus" (a status name, default "Available") after "dependencyCheckSeconds" (default 0.5).
class FirebaseApp {
public:
    // Call on the main thread.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace sdk::firebase
