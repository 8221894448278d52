/*
 * Four threads raise one revenue event 200 times each while the main thread keeps adding and
 * removing a second handler, to show that the handler that stays registered misses no call and
 * that removal leaves the event empty.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/MedioraRevenue.hpp"

namespace {

// Revenue arrives on SDK threads while the game adds and removes its handlers on the main thread.
TEST(RevenueEventTest, RaisesFromThreadsWhileHandlersComeAndGo) {
    Mediora::RevenueEvent<Mediora::OnZvAdsRevenue> event;
    std::atomic<int> calls{0};
    std::atomic<double> total{0};
    auto keep = event.Add([&](double r, const std::string&, const std::string&, const std::string&,
                              const std::string&, const std::string&) {
        ++calls;
        double t = total.load();
        // A failed exchange reloads t with the current total, so the empty body retries the sum on
        // a fresh value.
        while (!total.compare_exchange_weak(t, t + r)) {
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) event.Invoke(0.5, "unit", "Interstitial", "id", "replay", "net");
        });
    for (int i = 0; i < 200; ++i) {
        auto token = event.Add([](double, const std::string&, const std::string&, const std::string&,
                                  const std::string&, const std::string&) {});
        event.Remove(token);
    }
    for (auto& th : threads) th.join();
    // Read after the joins, so every raise is in: 4 * 200 = 800 calls, and 800 * 0.5 = 400.
    EXPECT_EQ(calls.load(), 800);
    EXPECT_DOUBLE_EQ(total.load(), 400);
    EXPECT_TRUE(event.Remove(keep));
    EXPECT_EQ(event.Count(), 0u);
}

}  // namespace
