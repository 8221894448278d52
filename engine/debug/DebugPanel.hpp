#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/debug/DebugRecorder.hpp"

namespace eng {

// The debug overlays of the running game. Overlays add a draw function; each frame, after the
// UI, the panel runs them all against one DebugGui: ImGui when the window backend draws it,
// else its own recorder, so headless runs and tests see the same calls.
class DebugPanel : public Subsystem {
public:
    using DrawFn = std::function<void(DebugGui&)>;

    static DebugPanel& Get();

    // Drawn on every pass until removed. With an owner, only while the owner is active and
    // enabled; the entry goes away once the owner is destroyed.
    int Add(DrawFn draw);
    int Add(DrawFn draw, const Ref<Behaviour>& owner);
    void Remove(int token);
    bool empty() const { return entries_.empty(); }

    // One pass over every overlay, in the order they were added.
    void Draw(DebugGui& gui);

    // Set by the window backend, which then calls Draw itself inside its ImGui frame.
    void SetDrawnByBackend(bool value) { drawnByBackend_ = value; }
    bool drawnByBackend() const { return drawnByBackend_; }
    DebugRecorder& recorder() { return recorder_; }

    void Run(FramePhase phase) override;

private:
    struct Entry {
        int token;
        DrawFn draw;
        Ref<Behaviour> owner;
        bool owned;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
    bool drawnByBackend_ = false;
    DebugRecorder recorder_;
};

}  // namespace eng
