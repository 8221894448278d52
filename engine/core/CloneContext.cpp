/*
 * Keeps the active clone context per thread; null means none is set.
 */
#include "engine/core/CloneContext.hpp"

namespace eng {
namespace {
thread_local CloneContext* current = nullptr;
}
CloneContext* CloneContext::Current() { return current; }
void CloneContext::SetCurrent(CloneContext* context) { current = context; }
}  // namespace eng
