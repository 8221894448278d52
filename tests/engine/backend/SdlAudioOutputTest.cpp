/*
 * Checks opening an audio device through SDL, both when there is none and when SDL's dummy driver
 * stands in for one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSystem.hpp"
#include "engine/backend/SdlAudioOutput.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// Sets SDL's audio driver for one test and puts the old choice back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        // Must happen before Open, because SDL reads the variable when its audio starts up.
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        // An empty old_ means there was no choice to put back, so the variable is removed.
        if (old_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};
}  // namespace

TEST(SdlAudioOutput, NoDeviceMeansTheNullOutputWithoutAnError) {
    test::Runtime rt;
    AudioDriver driver("no-such-driver");
    auto& system = rt.runtime().GetSubsystem<AudioSystem>();
    // A missing device is an expected case: Open returns null and logs a message below error
    // level, and the system keeps its silent output.
    EXPECT_EQ(backend::SdlAudioOutput::Open(system), nullptr);
    EXPECT_TRUE(rt.logs().Contains("No audio device"));
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
    EXPECT_NE(dynamic_cast<NullAudioOutput*>(&system.output()), nullptr);
}

TEST(SdlAudioOutput, OpensAndClosesADevice) {
    test::Runtime rt;
    AudioDriver driver("dummy");
    auto& system = rt.runtime().GetSubsystem<AudioSystem>();
    auto out = backend::SdlAudioOutput::Open(system);
    ASSERT_NE(out, nullptr);
    EXPECT_GT(out->sampleRate(), 0);
    // Ownership of the open device moves to the system here, so out must not be used afterwards.
    system.SetOutput(std::move(out));
    rt.Steps(3);
    system.SetOutput(nullptr);  // closes the device while the runtime runs on
    rt.Step();
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
}
