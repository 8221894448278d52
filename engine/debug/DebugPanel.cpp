/*
 * Keeps draw functions in a list keyed by token and runs them against one DebugGui. Owned entries
 * are dropped once their owner is gone and skipped while it is inactive or disabled. Run records
 * such a pass after rendering, unless the window backend does the drawing.
 */
#include "engine/debug/DebugPanel.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace eng {

DebugPanel& DebugPanel::Get() { return Runtime::Current().GetSubsystem<DebugPanel>(); }

int DebugPanel::Add(DrawFn draw) {
    entries_.push_back(Entry{nextToken_, std::move(draw), {}, false});
    return nextToken_++;
}

int DebugPanel::Add(DrawFn draw, const Ref<Behaviour>& owner) {
    entries_.push_back(Entry{nextToken_, std::move(draw), owner, true});
    return nextToken_++;
}

void DebugPanel::Remove(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void DebugPanel::Draw(DebugGui& gui) {
    // The owned flag is needed because an empty owner alone could also mean the entry was added
    // without one.
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    // Overlays may add or remove overlays while drawing: walk a snapshot of the tokens.
    std::vector<int> tokens;
    tokens.reserve(entries_.size());
    for (auto& e : entries_) tokens.push_back(e.token);
    for (int token : tokens) {
        // Looked up afresh by token, since an earlier draw may have reallocated entries_. Overlays
        // added during the pass wait for the next one.
        auto it = std::find_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; });
        if (it == entries_.end()) continue;
        if (it->owned) {
            Behaviour* owner = it->owner.Get();
            if (!owner || !owner->isActiveAndEnabled()) continue;
        }
        DrawFn draw = it->draw;  // the entry may go away during its own call
        draw(gui);
    }
}

void DebugPanel::Run(FramePhase phase) {
    if (phase != FramePhase::PostRender || drawnByBackend_) return;
    recorder_.BeginPass();
    Draw(recorder_);
    recorder_.EndPass();
}

}  // namespace eng
