/*
 * Collects callbacks in one locked list and runs the due ones in the Input phase of a frame. Run
 * stamps new items with a due time, moves the due ones out under the lock, then sorts and calls
 * them. The list is global to the process while the subsystem object belongs to a runtime, so
 * posts can arrive before one exists.
 */
#include "sdk/common/MainThreadQueue.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace sdk::common {
namespace {
struct Item {
    std::function<void()> action;
    double delay = 0;
    double due = -1;  // set by the first frame that sees the item
    unsigned long long seq = 0;
};
std::mutex mutex;
std::vector<Item> items;
unsigned long long nextSeq = 0;
}  // namespace

MainThreadQueue::~MainThreadQueue() {
    std::lock_guard lock(mutex);
    items.clear();
}

void MainThreadQueue::Attach() {
    if (auto* runtime = eng::Runtime::CurrentOrNull()) runtime->GetSubsystem<MainThreadQueue>();
}

void MainThreadQueue::Post(std::function<void()> action, double delaySeconds) {
    if (!action) return;
    std::lock_guard lock(mutex);
    items.push_back(Item{std::move(action), std::max(0.0, delaySeconds), -1, nextSeq++});
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(mutex);
    return items.size();
}

void MainThreadQueue::Run(eng::FramePhase phase) {
    if (phase != eng::FramePhase::Input) return;
    double now = eng::Runtime::Current().realtimeSinceStartup();
    // Due items move to a local list so the lock is free while they run; the mutex is not
    // recursive, and an action may call Post.
    std::vector<Item> due;
    {
        std::lock_guard lock(mutex);
        // With delay 0.5, an item first seen at 10.0 is due at 10.5; with delay 0 it runs in this
        // same frame.
        for (auto& item : items)
            if (item.due < 0) item.due = now + item.delay;
        auto split = std::stable_partition(items.begin(), items.end(), [now](const Item& i) { return i.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(items.end()));
        items.erase(split, items.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // Actions may post again; those wait for the next frame.
    for (auto& item : due) item.action();
}

}  // namespace sdk::common
