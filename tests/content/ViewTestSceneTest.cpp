/*
 * Runs the ViewTest scene for half a second of game time, then looks at four outputs: the recorded
 * drawing, the particles, the sound and the UI draw list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/Content.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

// What the window's screenshot is checked against must be in the scene the recording backend sees.
TEST(ViewTestScene, HoldsWhatTheScreenshotShows) {
    content::RegisterScenes();
    test::Runtime rt;
    ASSERT_TRUE(SceneManager::Has("ViewTest"));
    rt.runtime().LoadScene("ViewTest");
    rt.Steps(30, 1.0 / 60);

    auto& recorded = RenderSystem::Current().recording();
    ASSERT_FALSE(recorded.cameras.empty());
    // Only the last recorded camera is searched, and by name, so extra objects or another drawing
    // order do no harm.
    const auto& drawn = recorded.cameras.back().drawn;
    for (const char* name : {"Ground", "Red Box", "Blue Box", "Yellow Box", "Sphere", "Burst"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), name), drawn.end()) << name;

    auto* burst = FindFirstObjectOfType<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->particleCount(), 40);

    auto* speaker = FindFirstObjectOfType<AudioSource>();
    ASSERT_NE(speaker, nullptr);
    EXPECT_TRUE(speaker->isPlaying());

    auto canvases = BuildUIDrawList();
    ASSERT_EQ(canvases.size(), 1u);
    int texts = 0, filled = 0;
    for (auto& item : canvases[0].items) {
        texts += item.kind == UIDrawItem::Kind::Text;
        // The fill must lie strictly between 0 and 1: an empty or full image would not show that
        // partial filling works. Each true comparison adds 1 to the count.
        filled += item.imageType == Image::Type::Filled && item.fillAmount > 0 && item.fillAmount < 1;
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(filled, 1);
}
