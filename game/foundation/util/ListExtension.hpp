#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/math/Random.hpp"

struct ListExtension {
    // Every element leaves its place: the result is one cycle through all positions.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            int j = eng::Random::Range(0, i);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // `amount` distinct entries of `source` in the order drawn; asking for more than there
    // are gives them all.
    template <class T>
    static std::vector<T> DrawWithoutRepetition(const std::vector<T>& source, int amount) {
        std::vector<T> pool = source;
        std::vector<T> drawn;
        int count = std::clamp(amount, 0, static_cast<int>(pool.size()));
        for (int n = 0; n < count; ++n) {
            int i = eng::Random::Range(0, static_cast<int>(pool.size()));
            drawn.push_back(std::move(pool[static_cast<size_t>(i)]));
            pool.erase(pool.begin() + i);
        }
        return drawn;
    }
};
