/*
 * Shuffles a list into a stack by moving out one randomly picked remaining value at a time.
 */
#pragma once
#include <random>
#include <stack>
#include <vector>

struct Utils {
    // The values in random order, without repetition (a fresh generator each time).
    template <class T>
    static std::stack<T> CreateShuffledDeck(std::vector<T> values) {
        std::mt19937 generator(std::random_device{}());
        std::stack<T> deck;
        while (!values.empty()) {
            // Both bounds are inclusive, hence size - 1; the loop condition keeps the size above
            // 0, so it can't wrap around.
            std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
            size_t i = pick(generator);
            deck.push(std::move(values[i]));
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return deck;
    }

    template <class T, class R>
    static T ClaimAbs(T value, R /*range*/) {
        return value;
    }
};
