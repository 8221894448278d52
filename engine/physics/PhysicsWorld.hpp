#pragma once
#include <memory>

#include "engine/core/Subsystem.hpp"

namespace eng {

namespace detail {
struct WorldImpl;
}

// The simulation as an engine module: one Bullet step of exactly the fixed time step in each
// fixed step, then the contact and trigger messages.
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void Run(FramePhase phase) override;

    // The current runtime's world, made on first use.
    static PhysicsWorld& Get();
    // Null when no world was made yet (or while the runtime shuts down).
    static PhysicsWorld* Find();

    detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace eng
