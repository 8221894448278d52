/*
 * Gives time as seconds in a double, either from the steady system clock or from a value moved by
 * hand.
 */
#pragma once
#include <chrono>

namespace eng {

// Source of real time in seconds. Tests inject a manual one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SystemClock : public Clock {
public:
    // Time counts from construction. steady_clock doesn't jump when the wall clock is changed.
    SystemClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class ManualClock : public Clock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

}  // namespace eng
