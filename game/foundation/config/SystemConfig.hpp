#pragma once
#include "engine/core/Behaviour.hpp"

// Picks the frame rate and quality for the device by its memory, once before its first frame.
class SystemConfig : public eng::Behaviour {
public:
    static inline int targetFps = 60;

    // What a memory size calls for; -1 and unset fields leave a setting unchanged.
    struct Tier {
        int targetFps = 60;
        int qualityLevel = -1;
        float shadowDistance = -1;
        bool shadowStableFit = false;
    };
    static Tier TierFor(int memoryMb);
    // The machine's memory in megabytes; 0 when it cannot be read.
    static int SystemMemorySize();
    // Sets the tier's frame rate, quality level and shadow settings.
    static void ApplyTier(const Tier& tier);
    // Applies targetFps as the application's frame rate.
    static void SetTargetFps();

    void Start() override;
};
