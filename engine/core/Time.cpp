/*
 * Forwards each clock query and setting to the current runtime and keeps no state here. Times are
 * narrowed to float for callers, apart from one clock that stays double.
 */
#include "engine/core/Time.hpp"

#include "engine/core/Runtime.hpp"

namespace eng {
float Time::time() { return static_cast<float>(Runtime::Current().time()); }
float Time::deltaTime() { return static_cast<float>(Runtime::Current().deltaTime()); }
float Time::unscaledTime() { return static_cast<float>(Runtime::Current().unscaledTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Runtime::Current().unscaledDeltaTime()); }
float Time::fixedTime() { return static_cast<float>(Runtime::Current().fixedTime()); }
float Time::fixedDeltaTime() { return static_cast<float>(Runtime::Current().fixedDeltaTime()); }
void Time::SetFixedDeltaTime(float seconds) { Runtime::Current().SetFixedDeltaTime(seconds); }
float Time::timeScale() { return static_cast<float>(Runtime::Current().timeScale()); }
void Time::SetTimeScale(float scale) { Runtime::Current().SetTimeScale(scale); }
int Time::frameCount() { return Runtime::Current().frameCount(); }
float Time::realtimeSinceStartup() { return static_cast<float>(Runtime::Current().realtimeSinceStartup()); }
// Keeps the precision that float loses as time grows: from 131072 seconds, about 36 hours,
// neighbouring float values are 1/64 second apart. Prefer this one for timing short spans in long
// runs.
double Time::realtimeSinceStartupAsDouble() { return Runtime::Current().realtimeSinceStartup(); }
float Time::maximumDeltaTime() { return static_cast<float>(Runtime::Current().maximumDeltaTime()); }
void Time::SetMaximumDeltaTime(float seconds) { Runtime::Current().SetMaximumDeltaTime(seconds); }
bool Time::inFixedTimeStep() { return Runtime::Current().inFixedStep(); }
}  // namespace eng
